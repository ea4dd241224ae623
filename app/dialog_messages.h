#pragma once

#include <QWidget>

#include "app/desktop_dialogs.h"
#include "surface/messages.h"

namespace cellprint {

// A pass's messages in the window: each in a modal message box that the
// walk waits for.
class DialogMessages final : public MessageSink {
 public:
  DialogMessages(DesktopDialogs& dialogs, QWidget* parent) : dialogs_(dialogs), parent_(parent) {}
  void showMessage(const QString& text, const Place&) override { dialogs_.showMessage(parent_, text); }

 private:
  DesktopDialogs& dialogs_;
  QWidget* parent_;
};

}  // namespace cellprint
