#include "engine/script_reader.h"

#include <algorithm>
#include <cstring>

namespace cellprint {
namespace {

constexpr std::size_t kBlockBytes = 1u << 20;

// First LF, CR or NUL in [p, end), or end. The bytes past end up to a whole
// block must be readable and hold no stop.
const char* findLineStop(const char* p, const char* end) {
  for (; p < end; p += kStopBlockBytes) {
    if (const std::uint64_t bits = lineStopMask(p)) return p + std::countr_zero(bits);
  }
  return end;
}

bool allTrimmable(const char* p, const char* end) {
  return std::all_of(p, end, [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

}  // namespace

ScriptReader::ScriptReader(std::unique_ptr<ByteSource> source, std::size_t maxLineBytes, ReadStart start)
    : source_(std::move(source)), maxLineBytes_(std::max<std::size_t>(maxLineBytes, 1)) {
  // At least three bytes, so the byte-order mark can be looked for below.
  capacity_ = std::max<std::size_t>(std::min(kBlockBytes, maxLineBytes_ + 1), 3);
  allocate(capacity_);
  setEnd(0);
  if (start.offset > 0) source_->skip(start.offset);
  dropped_ = start.offset;
  lineNumber_ = start.lineNumber - 1;
  // Read the first bytes now: a failing file fails before any line is used.
  while (end_ < 3 && fill()) {
  }
  if (start.offset == 0 && end_ >= 3 && std::memcmp(data_, "\xEF\xBB\xBF", 3) == 0) {
    hadUtf8Bom_ = true;
    pos_ = 3;
  }
  loadBlock(pos_);
}

// Room for capacity bytes read, a blank before them and a blank block after.
void ScriptReader::allocate(std::size_t capacity) {
  buffer_ = std::make_unique_for_overwrite<char[]>(1 + capacity + kStopBlockBytes);
  buffer_[0] = ' ';
  data_ = buffer_.get() + 1;
}

// The bytes read now end at end; the block after them is made blank.
void ScriptReader::setEnd(std::size_t end) {
  end_ = end;
  std::memset(data_ + end_, ' ', kStopBlockBytes);
}

bool ScriptReader::fill() {
  if (sourceDone_) return false;
  if (end_ == capacity_) grow();
  const std::size_t n = source_->read(data_ + end_, capacity_ - end_);
  if (n == 0) {
    sourceDone_ = true;
    return false;
  }
  setEnd(end_ + n);
  return true;
}

void ScriptReader::compact() {
  if (pos_ == 0) return;
  dropped_ += pos_;
  std::memmove(data_, data_ + pos_, end_ - pos_);
  setEnd(end_ - pos_);
  pos_ = 0;
}

// A line longer than the buffer: room for up to the longest line kept.
void ScriptReader::grow() {
  const std::unique_ptr<char[]> old = std::move(buffer_);
  const char* const oldData = data_;
  capacity_ = std::min(capacity_ * 2, maxLineBytes_ + 1);
  allocate(capacity_);
  std::memcpy(data_, oldData, end_);
  setEnd(end_);
}

// No line follows: every later call of next() returns false.
void ScriptReader::finish() {
  stopped_ = true;
  endBits_ = 0;
  block_ = end_;
}

// No stop is left in the bytes read after pos_: read more, keeping the line
// begun so far, until a stop or the end of the script.
bool ScriptReader::refill(ScriptLine& line) {
  for (;;) {
    if (stopped_) return false;
    if (end_ - pos_ > maxLineBytes_) return readOverlong(line);
    compact();
    const std::size_t known = end_;  // no stop before it
    if (!fill()) {
      finish();
      if (pos_ == end_) return false;
      line = ScriptLine{std::string_view(data_ + pos_, end_ - pos_), ++lineNumber_};
      pos_ = end_;
      return true;
    }
    if (lineFeedMayFollow_) {
      // The last line ended at a CR that was the last byte read then.
      pos_ = lineStartAfter('\r', data_, pos_, end_, lineFeedMayFollow_);
    }
    loadBlock(std::max(known, pos_));
    while (endBits_ == 0 && block_ + kStopBlockBytes < end_) loadBlock(block_ + kStopBlockBytes);
    if (endBits_ != 0) return takeLine(line);
  }
}

std::span<const std::string_view> ScriptReader::nextLines() {
  // The reader's place is kept in locals while the lines are taken, and
  // written back once.
  const char* const base = data_;
  const std::size_t end = end_;
  const std::size_t maxLineBytes = maxLineBytes_;
  std::size_t pos = pos_;
  std::size_t block = block_;
  std::uint64_t bits = endBits_;
  std::string_view* out = batch_.data();
  std::string_view* const full = out + batch_.size();
  while (out != full) {
    if (bits == 0) {
      if (block + kStopBlockBytes >= end) break;
      block += kStopBlockBytes;
      bits = lineEndMask(base + block);
      continue;
    }
    const std::size_t stop = block + static_cast<unsigned>(std::countr_zero(bits));
    const char c = base[stop];
    const std::size_t length = stop - pos;
    if (c == '\0' || length > maxLineBytes) break;
    bool lineFeedMayFollow;
    const std::size_t next = lineStartAfter(c, base, stop + 1, end, lineFeedMayFollow);
    if (lineFeedMayFollow) break;
    bits &= bits - 1;
    *out++ = std::string_view(base + pos, length);
    pos = next;
  }
  const std::size_t count = static_cast<std::size_t>(out - batch_.data());
  pos_ = pos;
  block_ = block;
  endBits_ = bits;
  lineNumber_ += static_cast<long>(count);
  return {batch_.data(), count};
}

// A line ended by a NUL, or longer than the reader keeps.
bool ScriptReader::takeRareLine(ScriptLine& line, std::size_t stop) {
  const std::size_t length = stop - pos_;
  if (length > maxLineBytes_) return readOverlong(line);
  // Nothing after a NUL belongs to the script; the text before it on its
  // line is a line unless it is empty.
  finish();
  if (length == 0) return false;
  line = ScriptLine{std::string_view(data_ + pos_, length), ++lineNumber_};
  pos_ = stop;
  return true;
}

// After a line that ended at the stop character before pos_: a NUL ends the
// script, a CR may be followed by the LF of the same line end.
void ScriptReader::continueAfter(char stop) {
  if (stop == '\0') {
    finish();
    return;
  }
  pos_ = lineStartAfter(stop, data_, pos_, end_, lineFeedMayFollow_);
  loadBlock(pos_);
}

// The line from pos_ is longer than the reader keeps. Read it to its end
// without keeping it whole: its leading blanks are counted, the next bytes up
// to the limit kept aside, and the rest only looked at for being blank.
bool ScriptReader::readOverlong(ScriptLine& line) {
  overlongHead_.clear();
  std::size_t leading = 0;
  bool inLeadingBlanks = true;
  bool tailBlank = true;
  std::size_t from = pos_;
  for (;;) {
    const char* base = data_;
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
      pos_ = static_cast<std::size_t>(stop - base) + 1;
      continueAfter(*stop);
      break;
    }
    dropped_ += end_;
    pos_ = from = 0;
    setEnd(0);
    if (!fill()) {
      finish();
      break;
    }
  }
  line = ScriptLine{std::string_view(overlongHead_), ++lineNumber_, true, tailBlank, leading};
  return true;
}

}  // namespace cellprint
