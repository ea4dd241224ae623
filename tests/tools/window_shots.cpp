// Screenshots of the real windows on an X display (Xvfb in scripts/screenshots):
// the main window with a script chosen, the preview of its first page and,
// turned to with Page Down, of its second, and the progress dialog while the
// second page of a print-all is printed. FONT_PIXELS gives the main window a
// font of that many pixels instead of its own 13, to see it grow.
//   window_shots SCRIPT OUT_DIR [FONT_PIXELS]
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPixmap>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QThread>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "app/desktop_dialogs.h"
#include "app/main_window.h"
#include "app/preview_window.h"
#include "app/printer_choice.h"
#include "app/window_start_up.h"

using namespace cellprint;

namespace {

// Waits for the window system to draw, then takes what the screen shows of a widget.
QPixmap shoot(QWidget& widget) {
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents();
    QThread::msleep(25);
  }
  const QRect frame = widget.frameGeometry();
  return QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
}

// The preview window shown without waiting for a person: photographed on its
// page, turned to the next page as Page Down in its scroll area turns it,
// photographed again, then closed.
class ShotPreviewWindow final : public PreviewWindow {
 public:
  explicit ShotPreviewWindow(const QDir& out) : out_(out) {}
  void waitUntilClosed() override {
    show();
    saved = shoot(*this).save(out_.filePath(QStringLiteral("preview-window.png")));
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(findChild<QScrollArea*>(), &pageDown);
    turned = page() == 2;
    saved = shoot(*this).save(out_.filePath(QStringLiteral("preview-page-2.png"))) && saved;
    hide();
  }
  bool saved = false;
  bool turned = false;

 private:
  QDir out_;
};

// The PDF printed to, which photographs the progress dialog as the third page
// begins: the dialog then tells of the second.
class ShotPdf final : public FileTargetPrinter {
 public:
  ShotPdf(const QString& pdf, const QDir& out) : FileTargetPrinter(Kind::Pdf, pdf), out_(out) {}
  void newPage() override {
    FileTargetPrinter::newPage();
    if (++page_ != 3) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QProgressDialog*>(top);
      if (dialog && dialog->isVisible())
        saved = shoot(*dialog).save(out_.filePath(QStringLiteral("progress-dialog.png")));
    }
  }
  void beginDoc() override {
    FileTargetPrinter::beginDoc();
    page_ = 1;
  }
  bool saved = false;

 private:
  QDir out_;
  int page_ = 0;
};

// No dialog may wait for anybody here.
class SilentDialogs final : public DesktopDialogs {
 public:
  std::optional<QString> chooseFile(QWidget*, const QString&) override { return std::nullopt; }
  bool choosePrinter(QWidget*, QPrinter&) override { return false; }
  void showMessage(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const int fontPixels = argc == 4 ? std::atoi(argv[3]) : 0;
  if ((argc != 3 && argc != 4) || (argc == 4 && fontPixels <= 0)) {
    std::fprintf(stderr, "usage: window_shots SCRIPT OUT_DIR [FONT_PIXELS]\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[2]));
  const CommandLine line = parseCommandLine({QStringLiteral("-f"), QString::fromLocal8Bit(argv[1])}).line;
  auto* pdf = new ShotPdf(out.filePath(QStringLiteral("unused.pdf")), out);
  ChosenPrinter choice{std::unique_ptr<FileTargetPrinter>(pdf)};
  SilentDialogs dialogs;
  MainWindow window(choice, dialogs);
  if (fontPixels > 0) {
    QFont font = window.font();
    font.setPixelSize(fontPixels);
    window.setFont(font);
  }
  startUpInWindow(window, choice, line);
  ShotPreviewWindow previewWindow(out);
  window.setPreviewWindow(&previewWindow);
  window.show();
  const bool mainSaved = shoot(window).save(out.filePath(QStringLiteral("main-window.png")));
  window.previewPage();
  window.setProgressDelay(0);
  window.printAll();
  if (!previewWindow.turned) std::fprintf(stderr, "window_shots: Page Down did not turn the preview to page 2\n");
  if (!pdf->saved) std::fprintf(stderr, "window_shots: no progress dialog was seen\n");
  return mainSaved && previewWindow.saved && previewWindow.turned && pdf->saved ? 0 : 1;
}
