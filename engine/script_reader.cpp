#include "engine/script_reader.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cellprint {
namespace {

constexpr std::size_t kBlockBytes = 1u << 20;

constexpr bool isLineStop(char c) { return c == '\n' || c == '\r' || c == '\0'; }

// First LF, CR or NUL in [p, end), or end.
const char* findLineStop(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i nul = _mm_setzero_si128();
  while (end - p >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)),
                                      _mm_cmpeq_epi8(chunk, nul));
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && !isLineStop(*p)) ++p;
  return p;
}

bool allTrimmable(const char* p, const char* end) {
  return std::all_of(p, end, [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

}  // namespace

ScriptReader::ScriptReader(std::unique_ptr<ByteSource> source, std::size_t maxLineBytes)
    : source_(std::move(source)), maxLineBytes_(std::max<std::size_t>(maxLineBytes, 1)) {
  // At least three bytes, so the byte-order mark can be looked for below.
  capacity_ = std::max<std::size_t>(std::min(kBlockBytes, maxLineBytes_ + 1), 3);
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  // Read the first bytes now: a failing file fails before any line is used.
  while (end_ < 3 && fill()) {
  }
  if (end_ >= 3 && std::memcmp(buffer_.get(), "\xEF\xBB\xBF", 3) == 0) {
    hadUtf8Bom_ = true;
    pos_ = 3;
  }
}

bool ScriptReader::fill() {
  if (sourceDone_) return false;
  if (end_ == capacity_) compact();
  if (end_ == capacity_) grow();
  std::size_t n = source_->read(buffer_.get() + end_, capacity_ - end_);
  if (n == 0) {
    sourceDone_ = true;
    return false;
  }
  end_ += n;
  return true;
}

void ScriptReader::compact() {
  std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
  end_ -= pos_;
  pos_ = 0;
}

// A line longer than the buffer: room for up to the longest line kept.
void ScriptReader::grow() {
  const std::size_t capacity = std::min(capacity_ * 2, maxLineBytes_ + 1);
  auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
  std::memcpy(bigger.get(), buffer_.get(), end_);
  buffer_ = std::move(bigger);
  capacity_ = capacity;
}

// Ends the current line at a stop character: a NUL ends the script, a CR may
// be followed by the LF of the same line end.
void ScriptReader::endLineAt(char stop) {
  if (stop == '\0') {
    stopped_ = true;
  } else if (stop == '\r') {
    skipLineFeed_ = true;
  }
}

bool ScriptReader::next(ScriptLine& line) {
  if (skipLineFeed_) {
    skipLineFeed_ = false;
    if (pos_ == end_) fill();
    if (pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
  }
  if (stopped_) return false;

  std::size_t scan = pos_;
  for (;;) {
    const char* base = buffer_.get();
    const char* stop = findLineStop(base + scan, base + end_);
    if (stop != base + end_) {
      const std::size_t length = static_cast<std::size_t>(stop - base) - pos_;
      const char c = *stop;
      if (c == '\0' && length == 0) {
        stopped_ = true;  // text after the last line end stops at the NUL: no line
        return false;
      }
      if (length > maxLineBytes_) return readOverlong(line);
      line = ScriptLine{std::string_view(base + pos_, length), ++lineNumber_};
      pos_ += length + 1;
      endLineAt(c);
      return true;
    }
    if (end_ - pos_ > maxLineBytes_) return readOverlong(line);
    scan = end_ - pos_;
    if (pos_ > 0) compact();
    scan += pos_;
    if (!fill()) {
      stopped_ = true;
      if (pos_ == end_) return false;
      line = ScriptLine{std::string_view(buffer_.get() + pos_, end_ - pos_), ++lineNumber_};
      pos_ = end_;
      return true;
    }
  }
}

// The line from pos_ is longer than the reader keeps. Read it to its end
// without keeping it whole: its leading blanks are counted, the next bytes up
// to the limit kept aside, and the rest only looked at for being blank.
bool ScriptReader::readOverlong(ScriptLine& line) {
  overlongHead_.clear();
  std::size_t leading = 0;
  bool inLeadingBlanks = true;
  bool tailBlank = true;
  char stopChar = 0;
  bool found = false;
  std::size_t from = pos_;
  for (;;) {
    const char* base = buffer_.get();
    const char* stop = findLineStop(base + from, base + end_);
    const char* p = base + from;
    if (inLeadingBlanks) {
      const char* firstUsed = std::find_if(p, stop, [](char c) { return static_cast<unsigned char>(c) > 32; });
      leading += static_cast<std::size_t>(firstUsed - p);
      p = firstUsed;
      inLeadingBlanks = p == stop;
    }
    const std::size_t take = std::min(maxLineBytes_ - overlongHead_.size(), static_cast<std::size_t>(stop - p));
    overlongHead_.append(p, take);
    tailBlank = tailBlank && allTrimmable(p + take, stop);
    if (stop != base + end_) {
      found = true;
      stopChar = *stop;
      pos_ = static_cast<std::size_t>(stop - base) + 1;
      break;
    }
    pos_ = end_ = from = 0;
    if (!fill()) break;
  }
  if (found) {
    endLineAt(stopChar);
  } else {
    stopped_ = true;
  }
  line = ScriptLine{std::string_view(overlongHead_), ++lineNumber_, true, tailBlank, leading};
  return true;
}

}  // namespace cellprint
