#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/byte_source.h"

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
class ScriptReader {
 public:
  static constexpr std::size_t kDefaultMaxLineBytes = 4u << 20;

  explicit ScriptReader(std::unique_ptr<ByteSource> source,
                        std::size_t maxLineBytes = kDefaultMaxLineBytes);

  // The next line, or false when the script has no more lines.
  bool next(ScriptLine& line);

  bool hadUtf8Bom() const { return hadUtf8Bom_; }
  std::size_t maxLineBytes() const { return maxLineBytes_; }

 private:
  bool fill();  // reads more bytes after end_; false at the end of the source
  void compact();
  void grow();
  bool readOverlong(ScriptLine& line);
  void endLineAt(char stop);

  std::unique_ptr<ByteSource> source_;
  std::size_t maxLineBytes_;
  std::unique_ptr<char[]> buffer_;  // not zeroed: only bytes read are ever looked at
  std::size_t capacity_ = 0;
  std::size_t pos_ = 0;  // start of the next line
  std::size_t end_ = 0;  // end of the bytes read
  bool sourceDone_ = false;
  bool stopped_ = false;    // NUL seen or everything read
  bool skipLineFeed_ = false;  // the last line ended at CR: an LF right after it belongs to it
  bool hadUtf8Bom_ = false;
  long lineNumber_ = 0;
  std::string overlongHead_;
};

}  // namespace cellprint
