#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <QString>

namespace cellprint {

// Where script bytes come from: a file read in blocks, or memory (tests, fuzzing).
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to size bytes into buffer; 0 at the end. Throws ReportError on a read failure.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// Opens the file at once, so a file that cannot be opened fails before any
// line is interpreted, with "Cannot open file PATH".
std::unique_ptr<ByteSource> openFileSource(const QString& path);

std::unique_ptr<ByteSource> memorySource(std::string bytes);

// Opens a file for reading without waiting: a named pipe nobody writes to
// reads as empty instead of hanging the run. Directories are refused.
// Returns the descriptor, or -1 when the file cannot be opened.
int openForReading(const QString& path);

}  // namespace cellprint
