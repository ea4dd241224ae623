#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/line_end_scan.h"
#include "surface/byte_source.h"

namespace cellprint {

// One line of a script as its bytes. The view is valid until the next line is read.
struct ScriptLine {
  std::string_view text;
  long number = 0;  // from 1
  // The line is longer than the reader keeps. Its leading characters of
  // codes 0 to 32 are then left out (leadingBlanks counts them), and text
  // holds at most the reader's limit of what follows them.
  bool overlong = false;
  // For an overlong line: every byte past the kept text is of code 0 to 32.
  bool tailBlank = false;
  std::size_t leadingBlanks = 0;
};

// Where reading starts: the start of the script, or the start of a line
// found by an earlier reading, with its number. No byte-order mark is looked
// for after the start.
struct ReadStart {
  std::uint64_t offset = 0;
  long lineNumber = 1;
};

// Splits a script into lines while reading it in blocks, so memory does not
// grow with the script. Lines end at CR LF, LF or CR; a last line without an
// end still counts; nothing after the first NUL byte belongs to the script.
// A UTF-8 byte-order mark at the very start is dropped and remembered.
//
// The bytes read are looked at 64 at a time: one bit mask marks every line
// end of the block (a CR, a NUL, or an LF that does not follow a CR), and
// each line ends at the lowest bit left.
#ifndef CELLPRINT_MAX_LINE_BYTES
#define CELLPRINT_MAX_LINE_BYTES (4u << 20)  // the fuzz build sets it small
#endif

class ScriptReader {
 public:
  static constexpr std::size_t kDefaultMaxLineBytes = CELLPRINT_MAX_LINE_BYTES;

  explicit ScriptReader(std::unique_ptr<ByteSource> source, std::size_t maxLineBytes = kDefaultMaxLineBytes,
                        ReadStart start = {});

  // The next line, or false when the script has no more lines.
  bool next(ScriptLine& line) {
    while (endBits_ == 0) {
      block_ += kStopBlockBytes;
      if (block_ >= end_) return refill(line);
      endBits_ = lineEndMask(data_ + block_);
    }
    return takeLine(line);
  }

  // The plain lines that follow, as many as are ready at once (up to
  // kBatchLines): lines that end at LF, CR or CR LF inside the bytes read and
  // are no longer than the limit. Their numbers follow lineNumber() as it was
  // before the call. Empty when the next line needs next(): it crosses the
  // bytes read, ends at a NUL or at a CR that is the last byte read, is too
  // long, or there is none. The views are valid until the next call of
  // next() or nextLines().
  static constexpr std::size_t kBatchLines = 128;
  std::span<const std::string_view> nextLines();

  // The number of the last line given.
  long lineNumber() const { return lineNumber_; }

  bool hadUtf8Bom() const { return hadUtf8Bom_; }
  // The offset in the script of a byte of the text of the last line or lines
  // given (not of an overlong line's text, which is kept apart).
  std::uint64_t offsetOf(const char* p) const { return dropped_ + static_cast<std::uint64_t>(p - data_); }
  const ByteSource& source() const { return *source_; }
  std::size_t maxLineBytes() const { return maxLineBytes_; }

 private:
  // Where the next line starts after a line end, in one place for the whole
  // reader: `ended` is the byte that ended the line and `next` the place right
  // after it. An LF right after a CR belongs to the same line end, so the next
  // line starts past it (endsLine in line_end_scan.h marks no line end at such an
  // LF, for the same rule). When the CR is the last byte read, whether an LF
  // follows is not known yet: the next line starts right after the CR, and
  // lineFeedMayFollow is set to ask again, with the CR as `ended`, once more
  // bytes are read. Reads base[next], a blank when next is the end of the
  // bytes read.
  static std::size_t lineStartAfter(char ended, const char* base, std::size_t next, std::size_t end,
                                    bool& lineFeedMayFollow) {
    if (ended != '\r') {
      lineFeedMayFollow = false;
      return next;
    }
    lineFeedMayFollow = next == end;
    return next + static_cast<std::size_t>(base[next] == '\n');
  }

  // Ends the line at the lowest line end left in endBits_.
  bool takeLine(ScriptLine& line) {
    const char* base = data_;
    const std::size_t stop = block_ + static_cast<std::size_t>(std::countr_zero(endBits_));
    endBits_ &= endBits_ - 1;
    const std::size_t length = stop - pos_;
    const char c = base[stop];
    if (c == '\0' || length > maxLineBytes_) [[unlikely]] {
      return takeRareLine(line, stop);
    }
    line.text = std::string_view(base + pos_, length);
    line.number = ++lineNumber_;
    line.overlong = false;
    line.tailBlank = false;
    line.leadingBlanks = 0;
    pos_ = lineStartAfter(c, base, stop + 1, end_, lineFeedMayFollow_);
    return true;
  }

  void loadBlock(std::size_t at) {
    block_ = at;
    endBits_ = lineEndMask(data_ + at);
  }

  bool refill(ScriptLine& line);
  bool takeRareLine(ScriptLine& line, std::size_t stop);
  bool fill();  // reads more bytes after end_; false at the end of the source
  void compact();
  void grow();
  void allocate(std::size_t capacity);
  void setEnd(std::size_t end);
  void finish();
  bool readOverlong(ScriptLine& line);
  void continueAfter(char stop);

  std::unique_ptr<ByteSource> source_;
  std::size_t maxLineBytes_;
  // The bytes read, from data_ on. Not zeroed: only bytes read are looked at.
  // The kStopBlockBytes after end_ hold blanks, so a block may run past the
  // end without finding a line end, and the byte before data_ is a blank, so
  // the first block has a byte before it that is no CR.
  std::unique_ptr<char[]> buffer_;
  char* data_ = nullptr;
  std::size_t capacity_ = 0;  // bytes for reading, without the blanks after them
  std::size_t pos_ = 0;       // start of the next line
  std::size_t end_ = 0;       // end of the bytes read
  // The block of 64 bytes from block_ and its line ends not yet used (an LF
  // right after a CR is none). No line ends between pos_ and the block.
  std::size_t block_ = 0;
  std::uint64_t endBits_ = 0;
  bool sourceDone_ = false;
  bool stopped_ = false;            // NUL seen or everything read
  bool lineFeedMayFollow_ = false;  // the last line ended at CR, the last byte read
  bool hadUtf8Bom_ = false;
  long lineNumber_ = 0;
  std::uint64_t dropped_ = 0;  // bytes of the script before data_
  std::string overlongHead_;
  std::array<std::string_view, kBatchLines> batch_;
};

}  // namespace cellprint
