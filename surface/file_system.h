#pragma once

#include <QString>
#include <memory>
#include <optional>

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
  // An existing file whose path differs from this one in letter case alone,
  // for advice on a picture that is not found; none when there is none.
  virtual std::optional<QString> otherCaseOf(const QString& path) {
    (void)path;
    return std::nullopt;
  }
};

}  // namespace cellprint
