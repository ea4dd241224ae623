#pragma once

#include <QByteArray>

namespace cellprint {

// While Qt starts it looks into the user's runtime folder, and when
// XDG_RUNTIME_DIR names no usable one it makes TMPDIR/runtime-USER, which
// nothing removes: every run without a desktop session would leave it
// behind. Held around Qt's start, this names a private, empty folder of the
// run's own instead, and removes it again, and the name, once Qt has
// started. A usable folder already named is left as it is.
class StartUpRuntimeFolder {
 public:
  StartUpRuntimeFolder();
  ~StartUpRuntimeFolder();
  StartUpRuntimeFolder(const StartUpRuntimeFolder&) = delete;
  StartUpRuntimeFolder& operator=(const StartUpRuntimeFolder&) = delete;

 private:
  QByteArray made_;  // the folder made for the start; empty when none was needed
};

}  // namespace cellprint
