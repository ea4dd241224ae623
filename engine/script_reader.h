#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/byte_source.h"
#include "engine/line_stops.h"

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

// Splits a script into lines while reading it in blocks, so memory does not
// grow with the script. Lines end at CR LF, LF or CR; a last line without an
// end still counts; nothing after the first NUL byte belongs to the script.
// A UTF-8 byte-order mark at the very start is dropped and remembered.
//
// The bytes read are looked at 64 at a time: one bit mask marks every line
// stop (LF, CR, NUL) of the block, and each line end is the lowest bit left.
class ScriptReader {
 public:
  static constexpr std::size_t kDefaultMaxLineBytes = 4u << 20;

  explicit ScriptReader(std::unique_ptr<ByteSource> source,
                        std::size_t maxLineBytes = kDefaultMaxLineBytes);

  // The next line, or false when the script has no more lines.
  bool next(ScriptLine& line) {
    while (stopBits_ == 0) {
      block_ += kStopBlockBytes;
      if (block_ >= end_) return refill(line);
      stopBits_ = lineStopMask(buffer_.get() + block_);
    }
    return takeLine(line);
  }

  bool hadUtf8Bom() const { return hadUtf8Bom_; }
  std::size_t maxLineBytes() const { return maxLineBytes_; }

 private:
  // Ends the line at the lowest stop left in stopBits_.
  bool takeLine(ScriptLine& line) {
    const char* base = buffer_.get();
    const std::size_t stop = block_ + static_cast<std::size_t>(std::countr_zero(stopBits_));
    stopBits_ &= stopBits_ - 1;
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
    pos_ = stop + 1;
    if (c == '\r') {
      if (pos_ == end_) {
        lineFeedMayFollow_ = true;  // decided when more bytes are read
      } else if (base[pos_] == '\n') {
        // The LF is the next stop, in this block or first in the next one.
        ++pos_;
        if (stopBits_ == 0) loadBlock(pos_ - 1);
        stopBits_ &= stopBits_ - 1;
      }
    }
    return true;
  }

  void loadBlock(std::size_t at) {
    block_ = at;
    stopBits_ = lineStopMask(buffer_.get() + at);
  }

  bool refill(ScriptLine& line);
  bool takeRareLine(ScriptLine& line, std::size_t stop);
  bool fill();  // reads more bytes after end_; false at the end of the source
  void compact();
  void grow();
  void setEnd(std::size_t end);
  void finish();
  bool readOverlong(ScriptLine& line);
  void continueAfter(char stop);

  std::unique_ptr<ByteSource> source_;
  std::size_t maxLineBytes_;
  // Not zeroed: only bytes read are looked at, and the kStopBlockBytes after
  // end_ hold blanks, so a block may run past the end without finding a stop.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;  // bytes for reading, without the blanks after them
  std::size_t pos_ = 0;       // start of the next line
  std::size_t end_ = 0;       // end of the bytes read
  // The block of 64 bytes from block_ and its stops not yet used as line
  // ends. Every byte from pos_ up to the block is known to be no stop.
  std::size_t block_ = 0;
  std::uint64_t stopBits_ = 0;
  bool sourceDone_ = false;
  bool stopped_ = false;  // NUL seen or everything read
  bool lineFeedMayFollow_ = false;  // the last line ended at CR, the last byte read
  bool hadUtf8Bom_ = false;
  long lineNumber_ = 0;
  std::string overlongHead_;
};

}  // namespace cellprint
