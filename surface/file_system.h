#pragma once

#include <QString>
#include <memory>

#include "surface/byte_source.h"

namespace cellprint {

// The files a pass reads besides its pictures: the script itself, and the
// test whether a picture named by the script is there at all.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // True when the path names an existing file that is not a directory.
  virtual bool fileExists(const QString& path) = 0;
  // Opens a script for reading at once, so a file that cannot be opened
  // fails before any line is used: ReportError "Cannot open file PATH".
  virtual std::unique_ptr<ByteSource> openScript(const QString& path) = 0;
};

}  // namespace cellprint
