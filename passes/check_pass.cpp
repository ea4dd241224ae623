#include "passes/check_pass.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <array>
#include <utility>

#include "engine/keywords.h"
#include "engine/line_text.h"
#include "engine/near_word.h"
#include "engine/page_blocks.h"
#include "engine/report_walk.h"
#include "engine/vocabulary.h"
#include "engine/walk_context.h"
#include "passes/cell_text_measure.h"
#include "passes/glued_keyword_advice.h"
#include "passes/pass_start.h"
#include "passes/picture_advice.h"
#include "passes/print_all_pass.h"
#include "passes/text_fit.h"
#include "surface/canvas_settings.h"
#include "surface/job_open_message.h"
#include "surface/report_error.h"

namespace cellprint {
namespace {

QString latin(std::string_view word) { return QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size())); }

// The code a finding of the failure is listed under.
QString findingCode(Failure failure) {
  switch (failure) {
    case Failure::BadInteger: return QStringLiteral("bad-integer");
    case Failure::MillimetresTooLarge: return QStringLiteral("mm-too-large");
    case Failure::LineTooLong: return QStringLiteral("line-too-long");
    case Failure::CannotRead: return QStringLiteral("cannot-read");
    case Failure::PictureNotValid: return QStringLiteral("picture-not-valid");
    case Failure::ReportBegunAgain: return QStringLiteral("report-begun-again");
    case Failure::PageBlock: return QStringLiteral("page-block");
    case Failure::NoRoom: return QStringLiteral("no-room");
    case Failure::Output:
    case Failure::Other: break;
  }
  return QStringLiteral("failed");
}

// Every word a line of the report can begin with.
const std::vector<std::string_view>& commandWords() {
  static const std::vector<std::string_view> words = [] {
    std::vector<std::string_view> all = keywordWords();
    all.insert(all.end(), {kBeginReport, kEndReport});
    all.insert(all.end(), kBlockWords.begin(), kBlockWords.end());
    return all;
  }();
  return words;
}

std::string_view firstWord(std::string_view line) {
  const auto end = std::find_if(line.begin(), line.end(), [](char c) { return isTrimmable(c); });
  return line.substr(0, static_cast<std::size_t>(end - line.begin()));
}

// The whole-line keyword a line begins with and goes on past ("NextString 1",
// "BeginReport now", "EndReport;"): such a line is not that command, and
// what it does is no command at all. An empty view for any other line.
std::string_view wholeLineKeywordWithMore(std::string_view line) {
  for (std::string_view word : {kBeginReport, kEndReport, std::string_view("NextString"), kBeginPageHeader,
                                kEndPageHeader, kBeginPageFooter, kEndPageFooter}) {
    if (line.size() > word.size() && line.starts_with(word)) return word;
  }
  return {};
}

// What a line that begins with a whole-line keyword but is not that command
// leaves undone.
QString notWholeLine(std::string_view keyword, bool reportBegun) {
  QString message = QStringLiteral("not a command; %1 must stand alone on its line").arg(latin(keyword));
  if (keyword == kBeginReport && !reportBegun) message += QStringLiteral(": the report does not begin here");
  if (keyword == kEndReport) message += QStringLiteral(": the report does not end here");
  if (keyword == "NextString") message += QStringLiteral(": the row does not end with this cell");
  if (keyword == kBeginPageHeader || keyword == kBeginPageFooter) message += QStringLiteral(": no block begins here");
  if (keyword == kEndPageHeader || keyword == kEndPageFooter)
    message += QStringLiteral(": the block does not end here");
  return message;
}

QString millimetres(std::int64_t pixels, int pixelsPerInch, int decimals = 1) {
  return QString::number(pixelsPerInch > 0 ? static_cast<double>(pixels) * 25.4 / pixelsPerInch : 0.0, 'f', decimals);
}

// Two lengths in millimetres, with one decimal or, where that shows them
// equal, as many more as tell them apart: three tell lengths a pixel apart
// below 25,400 pixels per inch.
std::pair<QString, QString> millimetresApart(std::int64_t a, std::int64_t b, int pixelsPerInch) {
  for (int decimals = 1;; ++decimals) {
    QString first = millimetres(a, pixelsPerInch, decimals), second = millimetres(b, pixelsPerInch, decimals);
    if (first != second || decimals == 3) return {first, second};
  }
}

// How far a cell reaches past an edge: in millimetres, or, for less than one,
// in pixels too, since a tenth of a millimetre may be a pixel or three.
QString overrun(std::int64_t pixels, int pixelsPerInch) {
  const double mm = pixelsPerInch > 0 ? static_cast<double>(pixels) * 25.4 / pixelsPerInch : 0.0;
  if (mm >= 1.0) return QStringLiteral("%1 mm").arg(mm, 0, 'f', 1);
  return QStringLiteral("%1 %2 (%3 mm)")
      .arg(pixels)
      .arg(pixels == 1 ? QStringLiteral("pixel") : QStringLiteral("pixels"))
      .arg(mm, 0, 'f', 2);
}

// Draws nothing: cells only load their pictures, through the checker.
class CheckHooks final : public PassHooks {
 public:
  Canvas* cellSurface(InterpreterState&) override { return nullptr; }
  bool drawsPages() const override { return false; }
  // The print begins its job at "BeginReport"; a second one finds the job
  // open, and the printer refuses it.
  void reportBegin(InterpreterState& state) override {
    if (state.ReportBegun > 1) {
      throw ReportError(QString::fromUtf8(kJobOpenMessage), Failure::ReportBegunAgain);
    }
  }
};

// Turns what the walk shows it into findings.
class ScriptChecker final : public WalkObserver, public BitmapLoader {
 public:
  ScriptChecker(const Printer& printer, PassEnvironment environment, CheckTools tools)
      : printer_(printer), environment_(environment), tools_(tools), measure_(tools.measure) {}

  CheckResult& result() { return result_; }
  // The style of the printer's canvas, in which the first cell is drawn.
  void setStartStyle(FontStyleSet style) { canvasStyle_ = style; }

  void add(long line, Severity severity, const QString& code, const QString& message) {
    if (severity == Severity::Error) {
      ++result_.errors;
    } else {
      ++result_.warnings;
    }
    if (result_.findings.size() >= CheckResult::kMaxKeptFindings) {
      ++result_.leftOut;
      return;
    }
    result_.findings.push_back(Finding{line, severity, code, message});
  }

  void lineFailed(const WalkContext& context, const ReportError& error) override {
    add(error.place().empty() ? context.lineNumber : error.place().line, Severity::Error, findingCode(error.failure()),
        error.message());
  }

  void notACommand(const WalkContext& context, std::string_view line) override {
    // Only a word that stands alone can begin a line as a keyword and still
    // be no command.
    if (const std::string_view keyword = wholeLineKeywordWithMore(line); !keyword.empty()) {
      add(context.lineNumber, Severity::Warning, QStringLiteral("not-a-command"), notWholeLine(keyword, true));
      return;
    }
    const std::string_view word = firstWord(line);
    const std::vector<std::string_view>& words = commandWords();
    if (const auto near = nearWord(word, words)) {
      add(context.lineNumber, Severity::Warning, QStringLiteral("not-a-command"),
          QStringLiteral("not a command; did you mean %1?").arg(latin(*near)));
    }
  }

  void outsideReport(const WalkContext& context, std::string_view line, bool afterEnd) override {
    std::string_view keyword = findKeyword(line);
    if (afterEnd && line == kBeginReport) keyword = kBeginReport;
    for (std::string_view block : kBlockWords) {
      if (line == block) keyword = block;
    }
    if (!keyword.empty()) {
      add(context.lineNumber, Severity::Warning, QStringLiteral("outside-report"),
          QStringLiteral("%1 %2 does nothing")
              .arg(latin(keyword),
                   afterEnd ? QStringLiteral("after EndReport") : QStringLiteral("before BeginReport")));
      return;
    }
    if (afterEnd) return;
    // "BeginReport now" does not begin the report, nor "EndReport now" end
    // it; the other whole-line keyword does nothing here anyway.
    if (const std::string_view whole = wholeLineKeywordWithMore(line); !whole.empty() && whole != "NextString") {
      add(context.lineNumber, Severity::Warning, QStringLiteral("not-a-command"), notWholeLine(whole, false));
      return;
    }
    const std::array<std::string_view, 1> begin{kBeginReport};
    if (const auto near = nearWord(firstWord(line), begin)) {
      add(context.lineNumber, Severity::Warning, QStringLiteral("not-a-command"),
          QStringLiteral("not a command; did you mean %1?").arg(latin(*near)));
    }
  }

  void unknownWord(const WalkContext& context, std::string_view keyword, std::string_view word) override {
    std::vector<std::string_view> words;
    QString what;
    if (keyword == "Align") {
      words = alignWords();
      what = QStringLiteral("an alignment word");
    } else if (keyword == "FontStyle") {
      words = fontStyleWords();
      what = QStringLiteral("a font style");
    } else {
      words = colourNames();
      what = QStringLiteral("a colour name");
    }
    QString message =
        QStringLiteral("'%1' is not %2, so %3 changes nothing").arg(context.decoder.decode(word), what, latin(keyword));
    if (const auto near = nearWord(word, words)) message += QStringLiteral("; did you mean %1?").arg(latin(*near));
    add(context.lineNumber, Severity::Warning, QStringLiteral("unknown-word"), message);
  }

  void fontNamed(const WalkContext& context, const QString& name) override {
    // Each name is asked once; a script that names more fonts than any
    // report uses is not asked about the rest, which keeps the time and
    // memory of the questions bounded.
    if (fontsAsked_.contains(name) || fontsAsked_.size() >= kMaxFontsAsked) return;
    fontsAsked_.insert(name);
    if (const auto face = tools_.fonts.unlikeSubstitute(name)) {
      add(context.lineNumber, Severity::Warning, QStringLiteral("font-substituted"),
          QStringLiteral("font '%1' is not installed; its text is drawn in %2, with other letter widths")
              .arg(name, *face));
    }
  }

  void pictureMissing(const WalkContext& context, const QString& path) override {
    // The walk keeps the mode of a picture found earlier in the cell, and
    // with it the print draws the picture named last.
    const PictureAdvice advice = adviseMissingPicture(path, environment_.files, context.state.ImageMode != kImageNone);
    add(context.lineNumber, Severity::Warning, advice.code, advice.message);
  }

  void keywordGlued(const WalkContext& context, std::string_view keyword, std::string_view line) override {
    if (const auto advice = adviseGluedKeyword(keyword, line, context.decoder)) {
      add(context.lineNumber, Severity::Warning, QStringLiteral("glued-keyword"), *advice);
    }
  }

  void blockNote(const WalkContext&, long line, std::string_view code, const QString& message) override {
    add(line, Severity::Warning, latin(code), message);
  }

  void cellReady(const WalkContext& context) override {
    cellLine_ = context.lineNumber;
    // Without a style of its own a cell is drawn in the canvas's style, which
    // every cell's end sets back to none.
    const FontStyleSet canvasStyle = std::exchange(canvasStyle_, 0);
    const InterpreterState& s = context.state;
    const std::int64_t right = std::int64_t{s.CursorX} + s.CellWidth;
    if (right > printer_.pageWidth()) {
      add(context.lineNumber, Severity::Warning, QStringLiteral("past-right-edge"),
          QStringLiteral("the cell ends %1 past the right edge of the printable area at %2 mm")
              .arg(overrun(right - printer_.pageWidth(), s.PixelsPerInchX),
                   millimetres(printer_.pageWidth(), s.PixelsPerInchX)));
    }
    checkHeight(context);
    if (s.CellText.empty() || (s.FramedMode && s.AlignMode == kAlignNoFrameText)) return;
    const QString text = context.decoder.decode(s.CellText);
    if (!context.blockRun) checkPageNumbers(context, text);
    const QString undrawable = tools_.fonts.undrawable(text);
    if (!undrawable.isEmpty()) {
      add(context.textLine, Severity::Warning, QStringLiteral("undrawable"),
          QStringLiteral("no font on this system draws %1").arg(describeCharacters(undrawable)));
    }
    if (s.FramedMode) checkTextFits(context, text, canvasStyle);
  }

  // The checker's pictures: loaded as the print loads them, and a picture
  // that does not load is an error of its cell, after which the walk goes on.
  std::unique_ptr<Bitmap> loadBitmap(const QString& path, bool transparent) override {
    try {
      return environment_.bitmaps.loadBitmap(path, transparent);
    } catch (const ReportError& error) {
      add(cellLine_, Severity::Error, findingCode(error.failure()), error.message());
      return nullptr;
    }
  }

 private:
  static constexpr qsizetype kMaxFontsAsked = 1024;

  // A cell taller than the printable area moves to a new page even from the
  // top of one, is drawn from that page's top and cut at its bottom; the page
  // it left stays empty when no cell was drawn on it.
  void checkHeight(const WalkContext& context) {
    const InterpreterState& s = context.state;
    const int lastPage = std::exchange(lastCellPage_, s.CurrentPage);
    if (s.CellHeight <= printer_.pageHeight()) return;
    const auto [cell, page] = millimetresApart(s.CellHeight, printer_.pageHeight(), s.PixelsPerInchY);
    QString message =
        QStringLiteral(
            "the cell is %1 mm high, the printable area %2 mm: it begins a new page and is cut at that page's bottom")
            .arg(cell, page);
    if (s.CurrentPage > 1 && lastPage < s.CurrentPage - 1) {
      message += QStringLiteral(", and page %1 stays empty").arg(s.CurrentPage - 1);
    }
    add(context.lineNumber, Severity::Warning, QStringLiteral("taller-than-page"), message);
  }

  // "{page}" and "{pages}" are numbers only in a page header or footer;
  // anywhere else they print as they stand.
  void checkPageNumbers(const WalkContext& context, const QString& text) {
    QStringList found;
    for (const QString& word : {QStringLiteral("{page}"), QStringLiteral("{pages}")}) {
      if (text.contains(word)) found << word;
    }
    if (found.isEmpty()) return;
    const bool both = found.size() == 2;
    add(context.textLine, Severity::Warning, QStringLiteral("page-number-outside-block"),
        QStringLiteral("%1 %2 only in a page header or footer; here %3 as it stands")
            .arg(found.join(QStringLiteral(" and ")),
                 both ? QStringLiteral("are filled in") : QStringLiteral("is filled in"),
                 both ? QStringLiteral("each prints") : QStringLiteral("it prints")));
  }

  // "'' (U+E000), '' (U+10FFFD)"
  static QString describeCharacters(const QString& characters) {
    QStringList parts;
    for (const char32_t c : characters.toUcs4()) {
      const QString shown = c < 0x20 || c == 0x7F ? QString() : QString::fromUcs4(&c, 1);
      const QString code = QStringLiteral("%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
      parts << QStringLiteral("'%1' (U+%2)").arg(shown, code);
    }
    return parts.join(QStringLiteral(", "));
  }

  void checkTextFits(const WalkContext& context, const QString& text, FontStyleSet canvasStyle) {
    const InterpreterState& s = context.state;
    const FontStyleSet style = s.FontStyleCode != kStyleCodeNone ? fontStyleSet(s.FontStyleCode) : canvasStyle;
    measure_.useFont(s.FontName, s.TextSize, style);
    const auto cut = framedTextCut(s, measure_, text);
    if (!cut) return;
    // Across or down, the text's size and the inside's, told apart.
    const int across = s.PixelsPerInchX, down = s.PixelsPerInchY;
    const auto sizes = [&](int pixelsPerInch) { return millimetresApart(cut->needed, cut->available, pixelsPerInch); };
    QString message;
    switch (cut->kind) {
      case TextCut::Kind::TooWide: {
        const auto [needed, available] = sizes(across);
        message =
            QStringLiteral("framed text is %1 mm wide, the cell's inside %2 mm: it is cut").arg(needed, available);
        break;
      }
      case TextCut::Kind::TooHigh: {
        const auto [needed, available] = sizes(down);
        message =
            QStringLiteral("framed text is %1 mm high, the cell's inside %2 mm: it is cut").arg(needed, available);
        break;
      }
      case TextCut::Kind::WordTooWide: {
        const auto [needed, available] = sizes(across);
        message = QStringLiteral("wrapped text has a line %1 mm wide, the cell's inside %2 mm: it is cut")
                      .arg(needed, available);
        break;
      }
      case TextCut::Kind::TooManyLines: {
        const auto [needed, available] = sizes(down);
        message = QStringLiteral("wrapped text needs %1 lines, %2 mm high, the cell's inside %3 mm: it is cut")
                      .arg(cut->lines)
                      .arg(needed, available);
        break;
      }
    }
    add(context.textLine, Severity::Warning, QStringLiteral("text-cut"), message);
  }

  const Printer& printer_;
  PassEnvironment environment_;
  CheckTools tools_;
  CellTextMeasure measure_;
  CheckResult result_;
  QSet<QString> fontsAsked_;
  long cellLine_ = 0;
  int lastCellPage_ = 0;  // the page of the last cell output; 0 before the first
  FontStyleSet canvasStyle_ = 0;
};

}  // namespace

CheckResult checkScript(const ScriptSource& script, Printer& printer, PassEnvironment environment, CheckTools tools) {
  ScriptChecker checker(printer, environment, tools);
  NoMessages silence;
  const PassEnvironment checking{environment.files, checker, silence};
  // A check walks whatever it is given: with no script chosen, the open
  // fails and is its one finding.
  PassStart passStart(script, printer, checking, nullptr, QString());
  InterpreterState& state = passStart.state;
  // Cells take their first font and pen from the printer's canvas, as in the
  // print. The walk needs no surface besides: colours are not checked.
  const CanvasSettings start = CanvasSettings::of(printer.canvas());
  state.TextSize = state.GlobalTextSize = start.fontSize;
  state.PenWidth = state.GlobalPenWidth = start.penWidth;
  state.FontName = state.GlobalFontName = start.fontName;
  checker.setStartStyle(start.fontStyle);
  CheckHooks hooks;
  CheckResult& result = checker.result();
  bool readToTheEnd = false;
  try {
    runWalkOver(environment.files.openScript(script.path), script, state, hooks, checking,
                WalkPlan{nullptr, nullptr, &checker});
    readToTheEnd = true;
  } catch (const ReportError& error) {
    checker.add(error.place().line, Severity::Error, findingCode(error.failure()), error.message());
  }
  // A print without "BeginReport" prints nothing and fails.
  if (readToTheEnd && state.ReportBegun == 0) {
    checker.add(0, Severity::Error, QStringLiteral("no-report"), QString::fromUtf8(kNoReportMessage));
  }
  result.pages = state.CurrentPage;
  std::stable_sort(result.findings.begin(), result.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return result;
}

}  // namespace cellprint
