#pragma once

#include <QWidget>

#include "app/desktop_dialogs.h"
#include "surface/stderr_environment.h"

namespace cellprint {

// A pass's environment in the window: files and pictures as in every run,
// messages in modal message boxes that the walk waits for.
class DialogEnvironment final : public PassEnvironment {
 public:
  DialogEnvironment(DesktopDialogs& dialogs, QWidget* parent) : dialogs_(dialogs), parent_(parent) {}
  bool fileExists(const QString& path) override { return files_.fileExists(path); }
  std::unique_ptr<Bitmap> loadBitmap(const QString& path, bool transparent) override {
    return files_.loadBitmap(path, transparent);
  }
  void showMessage(const QString& text, const Place&) override { dialogs_.showMessage(parent_, text); }

 private:
  StderrEnvironment files_;
  DesktopDialogs& dialogs_;
  QWidget* parent_;
};

}  // namespace cellprint
