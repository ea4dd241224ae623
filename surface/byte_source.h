#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace cellprint {

// What tells one version of a file from another: a file whose stamp is
// unchanged holds the bytes it held when the stamp was taken.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;  // modification time, nanoseconds since the epoch
  bool operator==(const FileStamp&) const = default;
};

// Where script bytes come from: a file read in blocks, or memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to size bytes into buffer; 0 at the end. Throws ReportError on a read failure.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  // Passes over the next bytes without using them; fewer when the source ends
  // first. Sources that can seek do so.
  virtual void skip(std::uint64_t bytes) {
    char scratch[4096];
    while (bytes > 0) {
      const std::size_t n = read(scratch, static_cast<std::size_t>(std::min<std::uint64_t>(bytes, sizeof scratch)));
      if (n == 0) return;
      bytes -= n;
    }
  }
  // The stamp of the file read, as it is now; nothing for a source that is no file.
  virtual std::optional<FileStamp> stamp() const { return std::nullopt; }
};

}  // namespace cellprint
