/*
 * Turns canvas calls into lines of text that tests can compare. Each setter updates the shared
 * settings and logs a line, even when the value is unchanged. Drawing calls format their arguments
 * and pass through recordDrawing, which logs them and keeps a copy of the settings reached so far.
 * The text helpers fix the wording of the lines, so changing one changes what tests must expect.
 */
#include "tests/unit/support/recording_canvas.h"

#include <cstdio>

namespace cellprint::test_support {
namespace {

// The quotes make leading and trailing blanks visible in a log line; quotes inside the text are
// not escaped.
std::string quoted(const QString& text) {
  std::string q(1, '"');
  q += text.toStdString();
  q += '"';
  return q;
}

std::string bitmapText(const Bitmap& bitmap) {
  std::string text = std::to_string(bitmap.width()) + "x" + std::to_string(bitmap.height());
  if (bitmap.transparent()) text += " transparent";
  return text;
}

// A setter with a new prefix must be listed here, or its lines will count as drawing. Lines added
// with note() are dropped as well if they start with one of these.
bool isSettingsCall(const std::string& line) {
  for (const char* prefix :
       {"fontSize ", "fontName ", "fontColour ", "fontStyle ", "penWidth ", "penColour ", "brushColour "}) {
    if (line.starts_with(prefix)) return true;
  }
  return false;
}

}  // namespace

std::string colourText(Colour c) {
  char text[16];
  // Six digits is the minimum width, so 0xFF gives "0000FF" and a larger value gets more digits.
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(c));
  return text;
}

std::string styleText(FontStyleSet style) {
  std::string text;
  const std::pair<FontStyleFlag, const char*> names[] = {
      {kStyleBold, "bold"}, {kStyleItalic, "italic"}, {kStyleUnderline, "underline"}, {kStyleStrikeOut, "strikeout"}};
  // The table fixes the order of the names, so italic and bold together always give "bold+italic".
  // Bits outside the table add nothing.
  for (const auto& [flag, name] : names) {
    if ((style & flag) == 0) continue;
    if (!text.empty()) text += "+";
    text += name;
  }
  return text.empty() ? "-" : text;
}

std::string rectText(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

std::vector<std::string> drawingCalls(const std::vector<std::string>& log) {
  std::vector<std::string> lines;
  for (const std::string& line : log) {
    if (!isSettingsCall(line)) lines.push_back(line);
  }
  return lines;
}

void RecordingCanvas::setFontSize(int points) {
  settings.fontSize = points;
  log.push_back("fontSize " + std::to_string(points));
}

void RecordingCanvas::setFontName(const QString& name) {
  settings.fontName = name;
  log.push_back("fontName " + name.toStdString());
}

void RecordingCanvas::setFontColour(Colour c) {
  settings.fontColour = c;
  log.push_back("fontColour " + colourText(c));
}

void RecordingCanvas::setFontStyle(FontStyleSet style) {
  settings.fontStyle = style;
  log.push_back("fontStyle " + styleText(style));
}

void RecordingCanvas::setPenWidth(int width) {
  settings.penWidth = width;
  log.push_back("penWidth " + std::to_string(width));
}

void RecordingCanvas::setPenColour(Colour c) {
  settings.penColour = c;
  log.push_back("penColour " + colourText(c));
}

void RecordingCanvas::setBrushColour(Colour c) {
  settings.brushColour = c;
  log.push_back("brushColour " + colourText(c));
}

void RecordingCanvas::rectangle(const Rect& r) { recordDrawing("rectangle " + rectText(r)); }

void RecordingCanvas::textOut(int x, int y, const QString& text) {
  recordDrawing("textOut " + std::to_string(x) + "," + std::to_string(y) + " " + quoted(text));
}

void RecordingCanvas::textRect(const Rect& clip, int x, int y, const QString& text) {
  recordDrawing("textRect " + rectText(clip) + " at " + std::to_string(x) + "," + std::to_string(y) + " " +
                quoted(text));
}

void RecordingCanvas::draw(int x, int y, const Bitmap& bitmap) {
  recordDrawing("draw " + std::to_string(x) + "," + std::to_string(y) + " " + bitmapText(bitmap));
}

void RecordingCanvas::stretchDraw(const Rect& r, const Bitmap& bitmap) {
  recordDrawing("stretchDraw " + rectText(r) + " " + bitmapText(bitmap));
}

void RecordingCanvas::recordDrawing(std::string call) {
  // The log takes a copy first because the next line moves the string away. The settings are
  // copied too, so later setters leave this entry unchanged.
  log.push_back(call);
  drawn.push_back(Drawn{std::move(call), settings});
}

}  // namespace cellprint::test_support
