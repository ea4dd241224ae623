#pragma once

#include <cstddef>

namespace cellprint {

// Where script bytes come from: a file read in blocks, or memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to size bytes into buffer; 0 at the end. Throws ReportError on a read failure.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

}  // namespace cellprint
