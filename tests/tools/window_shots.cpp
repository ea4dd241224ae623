// Screenshots of the real windows on an X display (Xvfb in scripts/screenshots):
// the main window with a script chosen, and the preview of its first page.
//   window_shots SCRIPT OUT_DIR
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <variant>

#include "app/desktop_dialogs.h"
#include "app/main_window.h"
#include "app/preview_window.h"
#include "app/printer_choice.h"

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

// The preview window shown without waiting for a person: photographed, then closed.
class ShotPreviewWindow final : public PreviewWindow {
 public:
  explicit ShotPreviewWindow(QString path) : path_(std::move(path)) {}
  void waitUntilClosed() override {
    show();
    saved = shoot(*this).save(path_);
    hide();
  }
  bool saved = false;

 private:
  QString path_;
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
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_shots SCRIPT OUT_DIR\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[2]));
  const CommandLine line = parseCommandLine({QStringLiteral("-f"), QString::fromLocal8Bit(argv[1]),
                                             QStringLiteral("--pdf"), out.filePath(QStringLiteral("unused.pdf"))})
                               .line;
  auto chosen = choosePrinter(line.job);
  if (std::holds_alternative<PrinterRefusal>(chosen)) return 1;
  SilentDialogs dialogs;
  MainWindow window(std::get<PrinterChoice>(chosen), dialogs);
  window.startUp(line);
  ShotPreviewWindow previewWindow(out.filePath(QStringLiteral("preview-window.png")));
  window.setPreviewWindow(&previewWindow);
  window.show();
  const bool mainSaved = shoot(window).save(out.filePath(QStringLiteral("main-window.png")));
  window.previewPage();
  return mainSaved && previewWindow.saved ? 0 : 1;
}
