// What the system's fonts make of font names and texts, against what the Qt
// canvas really draws. The answers are those of the fonts scripts/setup
// installs (DejaVu, Liberation 2) and of the URW fonts that Ghostscript,
// which the CUPS PDF printer needs, brings along.
#include "qt/system_fonts.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include "qt/qt_canvas.h"

// Texts in failures as ASCII, anything else as its code.
void PrintTo(const QString& text, std::ostream* os) {
  *os << '"';
  for (const QChar c : text) {
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
      *os << char(c.unicode());
    else
      *os << "\\u" << QString::number(c.unicode(), 16).rightJustified(4, u'0').toStdString();
  }
  *os << '"';
}

namespace cellprint {
namespace {

// The family the canvas draws with, as Qt names it ("Nimbus Sans [urw]" when
// it tells foundries apart).
QString canvasFace(const QString& family, FontStyleSet style) {
  QtCanvas canvas;
  canvas.setFontName(family);
  canvas.setFontStyle(style);
  return QFontInfo(canvas.qtFont()).family();
}

bool drawnWithOneOf(const QString& family, const QStringList& faces) {
  for (FontStyleSet style : {FontStyleSet{0}, FontStyleSet{kStyleBold | kStyleItalic}}) {
    const QString drawn = canvasFace(family, style);
    bool found = false;
    for (const QString& face : faces) found = found || drawn == face || drawn.startsWith(face + QStringLiteral(" ["));
    if (!found) return false;
  }
  return true;
}

struct FamilyCase {
  const char* family;
  const char* substitute;  // nullptr: none
  // The faces the canvas may draw it with, separated by '|'.
  const char* drawn;
  // Only where fonts-dejavu-extra is installed: scripts/setup does not ask
  // for it, though other packages (Java's) bring it.
  bool dejavuExtra = false;
};

TEST(SystemFontsSubstitutes, FamiliesByWhatTheCanvasDraws) {
  const FamilyCase cases[] = {
      // Installed, by any of the names fontconfig knows them by.
      {"DejaVu Sans", nullptr, "DejaVu Sans"},
      {"dejavu sans", nullptr, "DejaVu Sans"},
      {"LIBERATION SERIF", nullptr, "Liberation Serif"},
      {"DejaVuSans", nullptr, "DejaVu Sans"},
      // Second family names: Qt draws the first as a family of its own, the
      // second as its first family name.
      {"DejaVu Sans Condensed", nullptr, "DejaVu Sans Condensed", true},
      {"DejaVu Sans Light", nullptr, "DejaVu Sans", true},
      // The first installed family of a list, as Qt reads the name.
      {"NoSuchFontAtAll, Liberation Serif", nullptr, "Liberation Serif"},
      {"\"Liberation Mono\"", nullptr, "Liberation Mono"},
      // Metric twins: shipped for the family, or of the design fontconfig keeps as equal in widths.
      {"Arial", nullptr, "Liberation Sans"},
      {"Times New Roman", nullptr, "Liberation Serif"},
      {"Courier New", nullptr, "Liberation Mono"},
      {"Helvetica", nullptr, "Nimbus Sans|Liberation Sans"},
      {"Arial Narrow", nullptr, "Nimbus Sans Narrow"},
      // Generic fallbacks: fontconfig knows a twin of Calibri and Georgia, but none is installed.
      {"Calibri", "DejaVu Sans", "DejaVu Sans"},
      {"Georgia", "DejaVu Serif", "DejaVu Serif"},
      {"NoSuchFontAtAll", "DejaVu Sans", "DejaVu Sans"},
      {"MS Sans Serif", "DejaVu Sans", "DejaVu Sans"},
  };
  const bool dejavuExtra = QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Condensed"));
  SystemFonts fonts;
  for (const FamilyCase& c : cases) {
    if (c.dejavuExtra && !dejavuExtra) continue;
    SCOPED_TRACE(c.family);
    const QString family = QString::fromUtf8(c.family);
    const std::optional<QString> answer = fonts.unlikeSubstitute(family);
    if (c.substitute) {
      EXPECT_EQ(answer, QString::fromUtf8(c.substitute));
    } else {
      EXPECT_EQ(answer, std::nullopt) << answer->toStdString();
    }
    const QStringList drawn = QString::fromUtf8(c.drawn).split(u'|');
    EXPECT_TRUE(drawnWithOneOf(family, drawn)) << canvasFace(family, 0).toStdString();
    // Asked again, from what was kept.
    EXPECT_EQ(fonts.unlikeSubstitute(family), answer);
  }
}

// No script font is named, so the canvas draws with whatever Qt matches
// first; that face is the answer.
TEST(SystemFontsSubstitutes, EmptyNameIsTheFaceTheCanvasDraws) {
  SystemFonts fonts;
  const std::optional<QString> answer = fonts.unlikeSubstitute(QString());
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->isEmpty());
  EXPECT_FALSE(answer->endsWith(u']')) << answer->toStdString();
  EXPECT_TRUE(drawnWithOneOf(QString(), {*answer})) << canvasFace(QString(), 0).toStdString();
}

QString lone(char16_t surrogate) { return QString(QChar(surrogate)); }

TEST(SystemFontsUndrawable, TextsAndTheirUndrawableCharacters) {
  const struct {
    QString text, undrawable;
  } cases[] = {
      {QString(), QString()},
      {QStringLiteral("Итого: 1 234,50 руб."), QString()},
      {QStringLiteral("Grüße, 5 € — «ok» © ½"), QString()},
      {QString::fromUcs4(U"\U0001F600 smile"), QString()},
      // Laid out as white space or line breaks, or left out on purpose.
      {QStringLiteral("a\tb\r\nc\fd\u00A0e\u3000f\u2028g"), QString()},
      {QStringLiteral("x\u200By\u2066z\u2069\u00AD\uFEFF"), QString()},
      // Other control characters come out as boxes.
      {QStringLiteral("x\u0001y\u0001z\u007F"), QStringLiteral("\u0001\u007F")},
      {QStringLiteral("\u001B[0m\u000B"), QStringLiteral("\u001B\u000B")},
      {QStringLiteral("C1 \u0085\u0080\u009F"), QStringLiteral("\u0085\u0080\u009F")},
      // No installed font holds these: private use, and Syriac.
      {QStringLiteral("\uE000"), QStringLiteral("\uE000")},
      {QStringLiteral("Ж\uE001Ж\uE000\uE001a\uE000"), QStringLiteral("\uE001\uE000")},
      {QStringLiteral("\u0710\u0712"), QStringLiteral("\u0710\u0712")},
      // Beyond the BMP: whole code points from surrogate pairs, once each.
      {QString::fromUcs4(U"\U0010FFFDa\U0010FFFD\U000F0000"), QString::fromUcs4(U"\U0010FFFD\U000F0000")},
      // A broken pair stands as it is.
      {QStringLiteral("a") + lone(0xD800) + QStringLiteral("b") + lone(0xDC00), lone(0xD800) + lone(0xDC00)},
      {lone(0xDBFF), lone(0xDBFF)},
  };
  SystemFonts fonts;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(fonts.undrawable(c.text), c.undrawable);
  }
  // What one call listed does not hide it from the next.
  EXPECT_EQ(fonts.undrawable(QStringLiteral("\uE000")), QStringLiteral("\uE000"));
}

// The text as the canvas draws it in Arial, the script's default font.
QImage drawn(const QString& text) {
  QImage image(120, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QtCanvas canvas(96);
  canvas.attach(&painter);
  canvas.setFontSize(24);
  canvas.textOut(20, 10, text);
  canvas.attach(nullptr);
  painter.end();
  return image;
}

// Characters without a glyph of their own: those the canvas draws as the
// missing-glyph box are the undrawable ones, those it draws as nothing are not.
TEST(SystemFontsUndrawable, AgreesWithTheCanvasOnCharactersWithoutGlyphs) {
  const QImage box = drawn(QStringLiteral("\uE000"));
  const QImage nothing = drawn(QString());
  ASSERT_NE(box, nothing);
  const char32_t boxes[] = {0x0001, 0x0008, 0x000B, 0x000E, 0x001F, 0x007F, 0x0080, 0x0085, 0x008D, 0x009F};
  const char32_t blanks[] = {0x0009, 0x000A, 0x000C, 0x000D, 0x00A0, 0x00AD, 0x061C,  0x200B,
                             0x200D, 0x2028, 0x2066, 0x3000, 0xFE0F, 0xFEFF, 0x1D173, 0xE0001};
  SystemFonts fonts;
  for (const char32_t c : boxes) {
    const QString text = QString::fromUcs4(&c, 1);
    SCOPED_TRACE(QString::number(c, 16).toStdString());
    EXPECT_EQ(drawn(text), box);
    EXPECT_EQ(fonts.undrawable(text), text);
  }
  for (const char32_t c : blanks) {
    const QString text = QString::fromUcs4(&c, 1);
    SCOPED_TRACE(QString::number(c, 16).toStdString());
    EXPECT_EQ(drawn(text), nothing);
    EXPECT_EQ(fonts.undrawable(text), QString());
  }
}

}  // namespace
}  // namespace cellprint
