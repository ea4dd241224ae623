#pragma once

#include <cstdio>

#include "surface/pass_environment.h"

namespace cellprint {

// The environment of a run without windows: files from the file system,
// pictures from Qt's BMP reader, and each message as one line on standard
// error, prefixed with FILE:LINE: where it belongs to a script line.
class StderrEnvironment : public PassEnvironment {
 public:
  explicit StderrEnvironment(std::FILE* stream = stderr) : stream_(stream) {}
  bool fileExists(const QString& path) override;
  std::unique_ptr<Bitmap> loadBitmap(const QString& path, bool transparent) override;
  void showMessage(const QString& text, const Place& place) override;

 private:
  std::FILE* stream_;
};

}  // namespace cellprint
