#pragma once

#include <QString>
#include <optional>

class QPrinter;
class QWidget;

namespace cellprint {

// The modal dialogs and message boxes the window's commands use. The window
// talks to them only through this, so its tests can answer in a person's place.
class DesktopDialogs {
 public:
  virtual ~DesktopDialogs() = default;
  // The open-file dialog starting in the folder: the file picked or the name
  // typed, whether or not such a file exists; nothing when cancelled.
  virtual std::optional<QString> chooseFile(QWidget* parent, const QString& folder) = 0;
  // The printer dialog on the program's printer; false when cancelled.
  virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
  // A modal message box with one line of text.
  virtual void showMessage(QWidget* parent, const QString& text) = 0;
};

// The real ones: QFileDialog, QPrintDialog and QMessageBox.
class QtDesktopDialogs final : public DesktopDialogs {
 public:
  std::optional<QString> chooseFile(QWidget* parent, const QString& folder) override;
  bool choosePrinter(QWidget* parent, QPrinter& printer) override;
  void showMessage(QWidget* parent, const QString& text) override;
};

}  // namespace cellprint
