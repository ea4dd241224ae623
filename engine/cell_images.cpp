/*
 * Holds a cell's picture in the interpreter state from the line that names it until the cell is
 * output. setPendingImage stores the file name and mode there without loading anything. At cell
 * output one of the draw, load or drop functions takes the picture up and clears both fields, so
 * the next cell does not repeat it.
 */
#include "engine/cell_images.h"

#include "engine/text_inset.h"
#include "engine/walk_observer.h"
#include "engine/wrapping_math.h"
#include "surface/native_path.h"

namespace cellprint {
namespace {

bool pending(const InterpreterState& s, int mode) { return !s.ImageFileName.isEmpty() && s.ImageMode == mode; }

// ImageTransparent is left as it is, so it carries over to later pictures until a keyword changes
// it.
void consume(InterpreterState& s) {
  s.ImageFileName.clear();
  s.ImageMode = kImageNone;
}

}  // namespace

void setPendingImage(WalkContext& context, std::string_view value, int mode) {
  InterpreterState& s = context.state;
  s.ImageFileName = context.decoder.decode(value);
  if (context.environment.files.fileExists(s.ImageFileName)) {
    s.ImageMode = mode;
    return;
  }
  // A picture that a Windows program saved under a name in the script's own
  // encoding (Windows-1251 bytes on a UTF-8 system) is found by those bytes.
  const QString asWritten = pathFromNative(QByteArray(value.data(), static_cast<qsizetype>(value.size())));
  // Equal names would only repeat the failed lookup.
  if (asWritten != s.ImageFileName && context.environment.files.fileExists(asWritten)) {
    s.ImageFileName = asWritten;
    s.ImageMode = mode;
    return;
  }
  context.environment.messages.showMessage(QStringLiteral("Не найден графический файл ") + s.ImageFileName,
                                           context.place());
  if (context.observer) context.observer->pictureMissing(context, s.ImageFileName);
}

void drawPendingImage(WalkContext& context, Canvas& canvas) {
  InterpreterState& s = context.state;
  const int inset = textInset(s.PenWidth);
  if (pending(s, kImageDraw)) {
    auto bitmap = context.environment.bitmaps.loadBitmap(s.ImageFileName, s.ImageTransparent);
    canvas.draw(wrappingAdd(s.CursorX, inset), wrappingAdd(s.CursorY, inset), *bitmap);
    consume(s);
  }
  // After a draw above, consume has reset the mode, so this test fails and one picture is never
  // output twice.
  if (pending(s, kImageStretch)) {
    auto bitmap = context.environment.bitmaps.loadBitmap(s.ImageFileName, s.ImageTransparent);
    // 64-bit sums cannot overflow before wrap32 narrows them. With CursorX 100, CellWidth 50 and
    // inset 2, the picture spans 102 to 148.
    const std::int64_t x = s.CursorX, y = s.CursorY;
    canvas.stretchDraw(
        Rect{wrap32(x + inset), wrap32(y + inset), wrap32(x + s.CellWidth - inset), wrap32(y + s.CellHeight - inset)},
        *bitmap);
    consume(s);
  }
}

void loadPendingImage(WalkContext& context) {
  InterpreterState& s = context.state;
  if (pending(s, kImageDraw) || pending(s, kImageStretch)) {
    context.environment.bitmaps.loadBitmap(s.ImageFileName, s.ImageTransparent);
    consume(s);
  }
}

void dropPendingImage(InterpreterState& state) { consume(state); }

}  // namespace cellprint
