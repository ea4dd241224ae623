// Fuzz target: the preview pass drawing into a real page image through the
// Qt canvas, so whatever a script can ask for (huge or negative font sizes
// and pen widths, long texts, far-off cells, pictures at any place) reaches
// Qt's painter and font engine as a preview would hand it over.
#include <QGuiApplication>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "passes/report.h"
#include "qt/disk_files.h"
#include "qt/qt_bitmap.h"
#include "qt/qt_canvas.h"
#include "qt/qt_page_image.h"
#include "surface/report_error.h"
#include "tests/unit/support/fake_printer.h"

namespace {

using cellprint::fuzz::check;

// Pictures a script may name, made here: a small colour one, a bigger one and
// a two-colour one. Every other name is missing. The script is read from disk.
class PictureEnvironment final : public cellprint::FileSystem,
                                 public cellprint::BitmapLoader,
                                 public cellprint::MessageSink {
 public:
  bool fileExists(const QString& path) override {
    return path == QLatin1String("a.bmp") || path == QLatin1String("big.bmp") || path == QLatin1String("mono.bmp");
  }
  std::unique_ptr<cellprint::ByteSource> openScript(const QString& path) override {
    return cellprint::DiskFiles().openScript(path);
  }
  std::unique_ptr<cellprint::Bitmap> loadBitmap(const QString& path, bool transparent) override {
    if (path == QLatin1String("a.bmp")) return picture(7, 5, QImage::Format_RGB32, transparent, false);
    if (path == QLatin1String("big.bmp")) return picture(400, 300, QImage::Format_RGB32, transparent, false);
    if (path == QLatin1String("mono.bmp")) return picture(9, 9, QImage::Format_Mono, transparent, true);
    throw cellprint::ReportError(QStringLiteral("Cannot open file %1").arg(path));
  }
  void showMessage(const QString&, const cellprint::Place&) override {}

 private:
  static std::unique_ptr<cellprint::QtBitmap> picture(int w, int h, QImage::Format format, bool transparent,
                                                      bool monochrome) {
    QImage image(w, h, format);
    if (monochrome) {
      image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) image.setPixel(x, y, (x + y) % 2);
      }
    } else {
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 37 % 256, y * 53 % 256, (x ^ y) % 256));
      }
    }
    return std::make_unique<cellprint::QtBitmap>(image, transparent, monochrome);
  }
};

void previewOn(std::string_view bytes) {
  const cellprint::ScriptSource script{
      QString::fromStdString(cellprint::fuzz::ScratchFolder::write("report.txt", bytes))};
  // 600 dpi, a page of 3 x 2 inches: a page image of 219 x 320 pixels at 96 dpi.
  cellprint::test_support::FakePrinter printer(600, 1800, 1200);
  cellprint::ScratchCanvas scratch;
  cellprint::QtPageImageMaker images(96);
  PictureEnvironment pictures;
  cellprint::Report report(script, printer, cellprint::PassEnvironment{pictures, pictures, pictures}, scratch);
  const int requested = 1 + static_cast<int>(bytes.size() % 2);
  try {
    cellprint::PreviewResult result = report.preview(requested, cellprint::ScreenResolution{}, images);
    if (result.image) {
      const QImage& page = images.lastImage()->finishedImage();
      check(page.width() == result.geometry.imageWidth() && page.height() == result.geometry.imageHeight(),
            "the page image is not the size the preview asked for");
    }
  } catch (const cellprint::ReportError&) {
    // A clear error is a fine answer to bad input.
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Fonts need the application. It goes at exit, before the leak check, and
  // takes the font database with it.
  static std::unique_ptr<QGuiApplication> application = std::make_unique<QGuiApplication>(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  previewOn(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
