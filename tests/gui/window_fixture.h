// What the window tests share: the main window on a printer of the test's
// own, with a person's answers given by recording dialogs, a preview window
// without its modal wait, and scripts written into a temporary folder.
#pragma once

#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPoint>
#include <QScrollArea>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <deque>
#include <functional>
#include <optional>

#include "app/desktop_dialogs.h"
#include "app/main_window.h"
#include "app/preview_window.h"
#include "app/printer_choice.h"
#include "app/window_start_up.h"
#include "qt/file_target.h"

namespace cellprint::test_support {

// The window's dialogs answered in a person's place, and what they were asked.
class RecordingDialogs final : public DesktopDialogs {
 public:
  std::optional<QString> chooseFile(QWidget* parent, const QString& folder) override;
  bool choosePrinter(QWidget* parent, QPrinter& printer) override;
  void showMessage(QWidget*, const QString& text) override { messages << text; }

  // The open dialog's answers in turn; cancelled once they run out.
  std::deque<std::optional<QString>> fileAnswers;
  // When set, the open dialog is this one instead (Qt's own, say).
  std::function<std::optional<QString>(QWidget*, const QString&)> openDialog;
  QStringList foldersOffered;
  // The printer dialog asks for five copies, then does this, then is confirmed or not.
  std::function<void(QPrinter&)> printerChoices;
  bool confirmPrinter = true;
  int printerDialogs = 0;
  QStringList messages;
};

// The preview window without its modal wait: what it would show is kept,
// and a test may act on it (turn pages, zoom, print) while it is up.
class RecordingPreviewWindow final : public PreviewWindow {
 public:
  void waitUntilClosed() override;
  QImage shownImage() const { return findChild<QLabel*>()->pixmap().toImage(); }
  QScrollArea* scrollArea() const { return findChild<QScrollArea*>(); }

  std::function<void(RecordingPreviewWindow&)> whileShown;
  int shown = 0;
  QSize clientSize, imageSize;
  QPoint position;
  QString caption;
  bool imageShown = false;
};

// A file target counting its jobs and pages; onPage runs as each page
// begins, before the walk draws on it.
class CountingFileTarget final : public FileTargetPrinter {
 public:
  explicit CountingFileTarget(const QString& path, Kind kind = Kind::Pdf, std::optional<int> dpi = {})
      : FileTargetPrinter(kind, path, std::nullopt, dpi) {}
  void beginDoc() override;
  void newPage() override;
  void abortDoc() override;

  int jobs = 0;
  int pages = 0;
  bool aborted = false;
  std::function<void(int page)> onPage;
};

// Scripts the tests print, written into a folder that lasts as long as this.
class ScriptFolder {
 public:
  QString folder() const { return dir_.path(); }
  QString path(const QString& name) const { return dir_.filePath(name); }
  QString write(const QString& name, const QByteArray& text) const;
  // Forty rows of 20 mm: 3 pages portrait and 4 landscape on A4 at 600 dpi.
  QString fortyRows() const;
  // Forty rows of 20 mm, each 1 mm wider than the last: 3 pages, each unlike
  // the others; badRow has a height that is no number.
  QString steppedRows(const QString& name = QStringLiteral("stepped.txt"), int badRow = -1) const;
  // Four pages of 20 mm rows, the text size set after BeginReport or not at
  // all; it changes for good on page 3.
  static QByteArray fourPages(const QByteArray& firstTextSize = {});

 private:
  QTemporaryDir dir_;
};

// The main window as a test makes it, with its printer, dialogs and preview
// window, before start-up.
class WindowFixture {
 public:
  // On a counting PDF file target writing to pdfPath.
  explicit WindowFixture(const QString& pdfPath);
  // On the file target given.
  explicit WindowFixture(CountingFileTarget* target);
  // On any printer: the PDF beside the script, a queue of the test print system.
  explicit WindowFixture(ChosenPrinter choice);

  // Start-up as the program runs it, with these words on the command line.
  WindowStartUp startUp(const QStringList& words = {});
  Printer& printer() { return choice.printer(); }

  CountingFileTarget* target = nullptr;  // none unless on a counting file target
  ChosenPrinter choice;
  RecordingDialogs dialogs;
  RecordingPreviewWindow previewWindow;
  MainWindow window;
};

// A widget of the window by its object name; the test ends when there is none.
template <typename Widget>
Widget* part(QWidget& window, const char* name) {
  auto* widget = window.findChild<Widget*>(QLatin1String(name));
  if (widget == nullptr) qFatal("the window has no %s", name);
  return widget;
}

// Data dragged onto the window as a file manager drags it: whether the
// window takes the drag as it enters; and then its drop.
bool dragOnto(QWidget& window, const QMimeData& data);
void dropOnto(QWidget& window, const QMimeData& data);
// A URL dragged and dropped: whether the window took the drag.
bool dropOn(QWidget& window, const QUrl& url);

}  // namespace cellprint::test_support
