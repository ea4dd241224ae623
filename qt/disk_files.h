#pragma once

#include "surface/file_system.h"

namespace cellprint {

// Scripts and pictures on the local file system.
class DiskFiles final : public FileSystem {
 public:
  bool fileExists(const QString& path) override;
  // Reads the script in blocks through a descriptor opened without waiting.
  std::unique_ptr<ByteSource> openScript(const QString& path) override;
  // Each folder of the path is looked up by its name, then, when that is
  // not there, by the first entry whose name differs in letter case alone.
  std::optional<QString> otherCaseOf(const QString& path) override;
};

// Opens a file for reading without waiting: a named pipe nobody writes to
// reads as empty instead of hanging the run. Directories are refused.
// Returns the descriptor, or -1 with errno set when the file cannot be opened.
int openForReading(const QString& path);

// The system's words for an errno value ("No such file or directory").
QString systemReason(int error);
// "Cannot open file PATH: REASON".
QString cannotOpenMessage(const QString& path, int error);

}  // namespace cellprint
