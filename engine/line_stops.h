#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cellprint {

// The bytes that end a script line or the script: LF, CR and NUL.
constexpr bool isLineStop(char c) { return c == '\n' || c == '\r' || c == '\0'; }

constexpr std::size_t kStopBlockBytes = 64;

// Bit i set when p[i] is a line stop, for the 64 bytes from p (all must be readable).
inline std::uint64_t lineStopMaskPortable(const char* p) {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < kStopBlockBytes; ++i) {
    mask |= static_cast<std::uint64_t>(isLineStop(p[i])) << i;
  }
  return mask;
}

#if defined(__SSE2__)
inline std::uint64_t lineStopMask(const char* p) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i nul = _mm_setzero_si128();
  auto part = [&](std::size_t offset) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + offset));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)), _mm_cmpeq_epi8(bytes, nul));
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)));
  };
  return part(0) | part(16) << 16 | part(32) << 32 | part(48) << 48;
}
#else
inline std::uint64_t lineStopMask(const char* p) { return lineStopMaskPortable(p); }
#endif

}  // namespace cellprint
