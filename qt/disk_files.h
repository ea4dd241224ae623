#pragma once

#include "surface/file_system.h"

namespace cellprint {

// Scripts and pictures on the local file system.
class DiskFiles final : public FileSystem {
 public:
  bool fileExists(const QString& path) override;
  // Reads the script in blocks through a descriptor opened without waiting.
  std::unique_ptr<ByteSource> openScript(const QString& path) override;
};

// Opens a file for reading without waiting: a named pipe nobody writes to
// reads as empty instead of hanging the run. Directories are refused.
// Returns the descriptor, or -1 when the file cannot be opened.
int openForReading(const QString& path);

}  // namespace cellprint
