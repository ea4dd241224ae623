#include "engine/cell_drawing.h"

#include <algorithm>

#include "engine/cell_images.h"
#include "engine/page_blocks.h"
#include "engine/text_inset.h"
#include "engine/vocabulary.h"
#include "engine/word_wrap.h"
#include "engine/wrapping_math.h"

namespace cellprint {
namespace {

void applySettings(const InterpreterState& s, Canvas& canvas) {
  canvas.setFontSize(s.TextSize);
  canvas.setPenWidth(s.PenWidth);
  canvas.setFontName(s.FontName);
  canvas.setPenColour(s.CellPenColor);
  canvas.setBrushColour(s.CellBrushColor);
  canvas.setFontColour(s.CellFontColor);
  if (s.FontStyleCode != kStyleCodeNone) canvas.setFontStyle(fontStyleSet(s.FontStyleCode));
}

// Framed text placed by the alignment mode. Right, bottom and centred
// positions are measured from the cell's corner, each halving taken by itself.
void drawFramedText(const InterpreterState& s, Canvas& canvas, const QString& text) {
  const std::int64_t x = s.CursorX, y = s.CursorY, w = s.CellWidth, h = s.CellHeight;
  const std::int64_t inset = textInset(s.PenWidth);
  const Rect clip{wrap32(x + inset + 1), wrap32(y + inset + 1), wrap32(x + w - inset), wrap32(y + h - inset)};
  if (s.AlignMode == kAlignNoFrameText) return;
  if (s.AlignMode == kAlignWrap) {
    const int width = wrap32(w - 2 * inset - 1 - canvas.textWidth(QStringLiteral("A")));
    // Lines below the inside never show: they are not made.
    const std::int64_t lineHeight = std::max(1, canvas.textHeight(text));
    const std::int64_t maxLines = std::max<std::int64_t>(std::int64_t{clip.bottom} - clip.top, 0) / lineHeight + 1;
    std::int64_t lineTop = clip.top;
    for (const QString& line : wrapTextToWidth(canvas, text, width, maxLines)) {
      canvas.textRect(Rect{clip.left, wrap32(lineTop), clip.right, clip.bottom}, clip.left, wrap32(lineTop), line);
      lineTop = wrap32(lineTop + canvas.textHeight(line));
    }
    return;
  }
  // The text is measured only where its position depends on it: measuring
  // leaves nothing on the page, and most cells are placed at the inside's corner.
  const std::int32_t innerWidth = wrap32(w - 1 - 2 * inset);
  const std::int32_t innerHeight = wrap32(h - 1 - 2 * inset);
  const bool alignsAcross = s.AlignMode == kAlignRight || s.AlignMode == kAlignHCenter || s.AlignMode == kAlignCenter;
  const bool alignsDown = s.AlignMode == kAlignBottom || s.AlignMode == kAlignVCenter || s.AlignMode == kAlignCenter;
  const std::int32_t textWidth = alignsAcross ? canvas.textWidth(text) : 0;
  const std::int32_t textHeight = alignsDown ? canvas.textHeight(text) : 0;
  const std::int32_t right = wrap32(x + innerWidth - textWidth);
  const std::int32_t hCentre = wrap32(innerWidth / 2 + x - textWidth / 2);
  const std::int32_t bottom = wrap32(y + innerHeight - textHeight);
  const std::int32_t vCentre = wrap32(innerHeight / 2 + y - textHeight / 2);
  std::int32_t tx = clip.left, ty = clip.top;
  switch (s.AlignMode) {
    case kAlignRight: tx = right; break;
    case kAlignHCenter: tx = hCentre; break;
    case kAlignBottom: ty = bottom; break;
    case kAlignVCenter: ty = vCentre; break;
    case kAlignCenter:
      tx = hCentre;
      ty = vCentre;
      break;
    default: break;  // none, Left and Top start at the inside's corner
  }
  canvas.textRect(clip, tx, ty, text);
}

}  // namespace

void drawCell(WalkContext& context, Canvas& canvas) {
  const InterpreterState& s = context.state;
  if (!canvas.paints()) {
    // Laid out, not rendered: the picture is still loaded, as for a drawn
    // cell. The cell's settings need not go onto the canvas: the end of the
    // cell puts every one of them back at once.
    loadPendingImage(context);
    return;
  }
  applySettings(s, canvas);
  if (s.DrawFrame) {
    canvas.rectangle(Rect{s.CursorX, s.CursorY, wrap32(std::int64_t{s.CursorX} + s.CellWidth + 1),
                          wrap32(std::int64_t{s.CursorY} + s.CellHeight + 1)});
  }
  canvas.setBrushColour(s.CellBrushColor);
  QString text = context.decoder.decode(s.CellText);
  if (context.blockRun) [[unlikely]]
    text = withPageNumbers(context, std::move(text));
  if (s.FramedMode) {
    drawFramedText(s, canvas, text);
  } else {
    const int start = textInset(s.PenWidth) + 1;
    canvas.textOut(wrappingAdd(s.CursorX, start), wrappingAdd(s.CursorY, start), text);
  }
  drawPendingImage(context, canvas);
}

}  // namespace cellprint
