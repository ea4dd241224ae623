#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "surface/byte_source.h"

namespace cellprint {

// Script bytes held in memory, for tests and fuzz targets that walk scripts
// without files.
class MemorySource final : public ByteSource {
 public:
  // The stamp, when given, is that of the file the bytes were read from.
  explicit MemorySource(std::string bytes, std::optional<FileStamp> stamp = std::nullopt)
      : bytes_(std::move(bytes)), stamp_(stamp) {}
  std::optional<FileStamp> stamp() const override { return stamp_; }
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size() - offset_);
    std::memcpy(buffer, bytes_.data() + offset_, n);
    offset_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t offset_ = 0;
  std::optional<FileStamp> stamp_;
};

inline std::unique_ptr<ByteSource> memorySource(std::string bytes) {
  return std::make_unique<MemorySource>(std::move(bytes));
}

}  // namespace cellprint
