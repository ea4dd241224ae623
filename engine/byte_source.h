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

}  // namespace cellprint
