#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cellprint {

// The bytes that end a script line or the script: LF, CR and NUL.
constexpr bool isLineStop(char c) { return c == '\n' || c == '\r' || c == '\0'; }

// A byte that ends a line, given the byte before it: a CR, a NUL, or an LF
// that is not the second half of a CR LF pair. The masks below follow this
// rule; ScriptReader::lineStartAfter follows it for where the next line
// starts, skipping the LF of a CR LF pair.
constexpr bool endsLine(char before, char c) { return c == '\r' || c == '\0' || (c == '\n' && before != '\r'); }

constexpr std::size_t kStopBlockBytes = 64;

// Bit i set when p[i] is a line stop, for the 64 bytes from p.
inline std::uint64_t lineStopMaskPortable(const char* p) {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < kStopBlockBytes; ++i) {
    mask |= static_cast<std::uint64_t>(isLineStop(p[i])) << i;
  }
  return mask;
}

// Bit i set when p[i] ends a line, for the 64 bytes from p; p[-1] is the
// byte before the first.
inline std::uint64_t lineEndMaskPortable(const char* p) {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < kStopBlockBytes; ++i) {
    mask |= static_cast<std::uint64_t>(endsLine(p[static_cast<std::ptrdiff_t>(i) - 1], p[i])) << i;
  }
  return mask;
}

#if defined(__SSE2__)
namespace sse2 {

inline std::uint64_t movemask64(__m128i a, __m128i b, __m128i c, __m128i d) {
  auto bits = [](__m128i v) { return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))); };
  return bits(a) | bits(b) << 16 | bits(c) << 32 | bits(d) << 48;
}

inline __m128i load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

inline __m128i stops(const char* p) {
  const __m128i bytes = load(p);
  return _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))),
      _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
}

inline __m128i ends(const char* p) {
  const __m128i bytes = load(p);
  const __m128i afterCr = _mm_cmpeq_epi8(load(p - 1), _mm_set1_epi8('\r'));
  const __m128i lf = _mm_andnot_si128(afterCr, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
  return _mm_or_si128(_mm_or_si128(lf, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))),
                      _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
}

}  // namespace sse2

inline std::uint64_t lineStopMask(const char* p) {
  return sse2::movemask64(sse2::stops(p), sse2::stops(p + 16), sse2::stops(p + 32), sse2::stops(p + 48));
}

inline std::uint64_t lineEndMask(const char* p) {
  return sse2::movemask64(sse2::ends(p), sse2::ends(p + 16), sse2::ends(p + 32), sse2::ends(p + 48));
}
#else
inline std::uint64_t lineStopMask(const char* p) { return lineStopMaskPortable(p); }
inline std::uint64_t lineEndMask(const char* p) { return lineEndMaskPortable(p); }
#endif

}  // namespace cellprint
