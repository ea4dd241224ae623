// Fuzz target: the four pass kinds over the same script bytes, on a fake
// printer with a small page, recording canvases and recording page images.
// Besides crashes and sanitizer reports it checks what the passes promise
// each other: the count is the number of pages print-all sends, a single
// page prints exactly what print-all put on that page, the preview shows a
// page exactly when the report has it, no pass leaves a job open, and a
// single page or a preview begun at a page start the count found comes out
// as it does from the top, and the check finds an error exactly when the
// print fails (its first at the print's line), or, for a script without
// "BeginReport", the one error that nothing is printed, and counts the same
// pages as the count.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "passes/check_pass.h"
#include "passes/count_pages_pass.h"
#include "passes/preview_pass.h"
#include "passes/print_all_pass.h"
#include "passes/print_page_pass.h"
#include "surface/report_error.h"
#include "tests/unit/support/fake_environment.h"
#include "tests/unit/support/fake_printer.h"
#include "tests/unit/support/recording_canvas.h"
#include "tests/unit/support/recording_page_image.h"

namespace {

using cellprint::fuzz::check;
namespace ct = cellprint::test_support;

// 600 dpi and 2000 pixels (about 85 mm) of page: ordinary cells break pages often.
constexpr int kDpi = 600;
constexpr int kPageHeight = 2000;
constexpr int kPageWidth = 1400;

// The files a script may name: a small picture, a big one, and a file that
// exists but is no bitmap. Every other name is missing.
ct::FakeEnvironment environment() {
  ct::FakeEnvironment env;
  env.addBitmap(QStringLiteral("a.bmp"), 3, 2);
  env.addBitmap(QStringLiteral("big.bmp"), 4000, 3000);
  env.addFile(QStringLiteral("bad.bmp"));
  return env;
}

// Fonts for the check: a family named "Missing" is drawn in another face, and
// private-use characters cannot be drawn.
class FakeFonts final : public cellprint::FontCoverage {
 public:
  std::optional<QString> unlikeSubstitute(const QString& family) override {
    if (family == QStringLiteral("Missing")) return QStringLiteral("Other");
    return std::nullopt;
  }
  QString undrawable(const QString& text) override {
    QString missing;
    for (QChar c : text) {
      if (c.unicode() >= 0xE000 && c.unicode() < 0xF900 && !missing.contains(c)) missing.append(c);
    }
    return missing;
  }
};

// How print-all ended: failed at a line (0 for none), or printed, with or
// without a "BeginReport".
struct PrintOutcome {
  bool failed = false;
  long errorLine = 0;
  bool reportFound = false;
};

// The check against the print and the count: an error exactly where the
// print fails, the first at the print's line; the same pages as the count.
void checkAgainstPrint(const cellprint::ScriptSource& script, const std::optional<int>& count,
                       const PrintOutcome& print) {
  ct::FakePrinter printer(kDpi, kPageHeight, kPageWidth);
  ct::RecordingCanvas measure;
  FakeFonts fonts;
  auto env = environment();
  const cellprint::CheckResult result = cellprint::checkScript(script, printer, env, {measure, fonts});
  long previous = 0;
  long firstError = -1;
  std::int64_t errors = 0;
  for (const cellprint::Finding& finding : result.findings) {
    check(finding.line >= previous, "the check's findings are out of line order");
    previous = finding.line;
    check(!finding.code.isEmpty() && !finding.message.isEmpty(), "a finding without its code or message");
    if (finding.severity == cellprint::Severity::Error) {
      if (firstError < 0) firstError = finding.line;
      ++errors;
    }
  }
  check(static_cast<std::int64_t>(result.findings.size()) + result.leftOut == result.errors + result.warnings,
        "the check's counts and its findings differ");
  check(result.leftOut > 0 || errors == result.errors, "the check's error count and its findings differ");
  if (print.failed) {
    check(result.errors > 0, "the check found no error where the print failed");
    check(firstError == print.errorLine, "the check's first error is on line " + std::to_string(firstError) +
                                             ", the print's on line " + std::to_string(print.errorLine));
  } else if (print.reportFound) {
    check(result.errors == 0, "the check found an error where the print succeeded");
  } else {
    check(result.errors == 1 && firstError == 0, "the check did not say once that nothing is printed");
  }
  if (count) {
    check(result.pages == *count, "check pages " + std::to_string(result.pages) + ", count " + std::to_string(*count));
  }
}

// The drawing on a printer's canvas, page by page: each drawing call with the
// settings in force when it was made, one list per page of each job.
using Page = std::vector<std::string>;
std::vector<Page> printedPages(const ct::RecordingCanvas& canvas) {
  std::vector<Page> pages;
  std::size_t drawn = 0;
  for (const std::string& line : ct::drawingCalls(canvas.log)) {
    if (line == "job beginDoc" || line == "job newPage") {
      pages.emplace_back();
    } else if (!line.starts_with("job ")) {
      check(drawn < canvas.drawn.size() && canvas.drawn[drawn].call == line, "the canvas log and its drawing differ");
      check(!pages.empty(), "drawn on the printer outside a job: " + line);
      const cellprint::CanvasSettings& s = canvas.drawn[drawn++].settings;
      pages.back().push_back(line + " | " + std::to_string(s.fontSize) + " " + s.fontName.toStdString() + " " +
                             ct::colourText(s.fontColour) + " " + ct::styleText(s.fontStyle) + " pen " +
                             std::to_string(s.penWidth) + " " + ct::colourText(s.penColour) + " brush " +
                             ct::colourText(s.brushColour));
    }
  }
  return pages;
}

// The job calls a print pass may leave: none, or one job begun, with new
// pages only in print-all, and ended; a failure while the job is open aborts
// it. (A single page's job is over when its page is, so a failure later in
// the script finds it ended.)
void checkJob(const ct::FakePrinter& printer, bool manyPages, bool failed, const char* pass) {
  const std::string name(pass);
  check(!printer.jobOpen(), name + " left its job open");
  const std::vector<std::string>& calls = printer.jobCalls;
  if (calls.empty()) return;
  check(calls.front() == "beginDoc", name + " did not begin its job with beginDoc");
  const bool endOk = calls.back() == "endDoc" ? !failed || !manyPages : calls.back() == "abortDoc" && failed;
  check(calls.size() >= 2 && endOk, name + (failed ? " failed" : " succeeded") + " and ended with " + calls.back());
  for (std::size_t i = 1; i + 1 < calls.size(); ++i) {
    check(manyPages && calls[i] == "newPage", name + " called " + calls[i] + " inside its job");
  }
}

template <typename Pass>
bool succeeds(Pass&& pass) {
  try {
    pass();
    return true;
  } catch (const cellprint::ReportError&) {
    return false;  // a clear error is a fine answer to bad input
  }
}

// The count as the window runs it, finding the page starts; nothing when it fails.
[[gnu::noinline]] std::optional<int> countFindingStarts(const cellprint::ScriptSource& script,
                                                        const ct::FakePrinter& printer, ct::FakeEnvironment& env,
                                                        cellprint::PageStarts& starts) {
  try {
    return cellprint::countPages(script, printer, env, cellprint::NoScriptNotice::Silent, &starts);
  } catch (const cellprint::ReportError&) {
    return std::nullopt;
  }
}

void runPasses(std::string_view bytes) {
  const cellprint::ScriptSource script{
      QString::fromStdString(cellprint::fuzz::ScratchFolder::write("report.txt", bytes))};
  const int requested = 1 + static_cast<int>(bytes.size() % 3);

  std::optional<int> count;
  long countErrorLine = 0;
  cellprint::PageStarts starts;
  {
    ct::FakePrinter printer(kDpi, kPageHeight, kPageWidth);
    auto env = environment();
    try {
      count = cellprint::countPages(script, printer, env, cellprint::NoScriptNotice::Silent);
    } catch (const cellprint::ReportError& error) {
      countErrorLine = error.place().line;
    }
    if (count) check(*count >= 1, "count " + std::to_string(*count));
    // The count that finds the page starts counts the same.
    check(countFindingStarts(script, printer, env, starts) == count,
          "the count that finds the page starts counts differently");
  }

  cellprint::PrintResult all;
  std::vector<Page> allPages;
  {
    ct::FakePrinter printer(kDpi, kPageHeight, kPageWidth);
    auto env = environment();
    PrintOutcome outcome;
    try {
      all = cellprint::printAll(script, printer, env);
      outcome.reportFound = all.reportFound;
    } catch (const cellprint::ReportError& error) {
      outcome.failed = true;
      outcome.errorLine = error.place().line;
    }
    const bool ok = !outcome.failed;
    checkJob(printer, true, !ok, "print-all");
    // The print fails where the count fails, or before: at a second "BeginReport".
    if (!count) {
      check(outcome.failed && outcome.errorLine <= countErrorLine,
            "the count failed on line " + std::to_string(countErrorLine) + ", the print " +
                (outcome.failed ? "on line " + std::to_string(outcome.errorLine) : "not"));
    }
    checkAgainstPrint(script, count, outcome);
    if (ok) {
      allPages = printedPages(printer.recording());
      check(all.jobBegun == !printer.jobCalls.empty(), "print-all's result and its job calls differ");
      check(static_cast<int>(allPages.size()) == all.pages, "print-all's pages and its job calls differ");
      // The count is 1 plus the page breaks, print-all's pages the same from
      // its one job; without "BeginReport" nothing is printed and the count is 1.
      check(count.has_value(), "print-all succeeded where the count failed");
      check(*count == (all.jobBegun ? all.pages : 1),
            "count " + std::to_string(*count) + ", print-all pages " + std::to_string(all.pages));
    }
  }
  // From the page starts, a single page and a preview come out as from the top.
  const auto onePage = [&](const cellprint::PageStarts* with) {
    ct::FakePrinter printer(kDpi, kPageHeight, kPageWidth);
    ct::RecordingCanvas scratch;
    auto env = environment();
    std::string error;
    try {
      cellprint::printPage(requested, script, printer, scratch, env, nullptr, with);
    } catch (const cellprint::ReportError& e) {
      error = e.describe().toStdString();
    }
    return std::pair{printer.recording().log, error};
  };
  const auto previewPage = [&](const cellprint::PageStarts* with) {
    ct::FakePrinter printer(kDpi, kPageHeight, kPageWidth);
    ct::RecordingCanvas scratch;
    ct::RecordingImageMaker images;
    auto env = environment();
    std::string error;
    try {
      cellprint::preview(requested, script, printer, cellprint::ScreenResolution{96, 96}, scratch, images, env, with);
    } catch (const cellprint::ReportError& e) {
      error = e.describe().toStdString();
    }
    return std::pair{images.last ? images.last->recording.log : std::vector<std::string>{}, error};
  };
  check(onePage(&starts) == onePage(nullptr), "a single page from its page start differs from the walk from the top");
  check(previewPage(&starts) == previewPage(nullptr),
        "a preview from its page start differs from the walk from the top");
  // So do they from the one start that a count ending at the page keeps.
  cellprint::PageStarts oneStart;
  {
    ct::FakePrinter printer(kDpi, kPageHeight, kPageWidth);
    auto env = environment();
    const bool found = succeeds([&] { cellprint::findPageStartsTo(requested, script, printer, env, oneStart); });
    check(found || !count, "the count to the page failed where the count did not");
    check(oneStart.size() <= 1, "the count to the page kept more than one start");
  }
  check(onePage(&oneStart) == onePage(nullptr), "a single page from its one start differs from the walk from the top");
  check(previewPage(&oneStart) == previewPage(nullptr),
        "a preview from its one start differs from the walk from the top");

  {
    ct::FakePrinter printer(kDpi, kPageHeight, kPageWidth);
    ct::RecordingCanvas scratch;
    scratch.painting = false;
    auto env = environment();
    cellprint::PrintResult one;
    const bool ok = succeeds([&] { one = cellprint::printPage(requested, script, printer, scratch, env); });
    checkJob(printer, false, !ok, "single page");
    if (ok && !allPages.empty()) {
      const bool reportHasPage = requested <= all.pages;
      check(one.jobBegun == reportHasPage, "single page " + std::to_string(requested) + " printed " +
                                               std::to_string(one.jobBegun) + " of " + std::to_string(all.pages));
      if (reportHasPage) {
        const std::vector<Page> pages = printedPages(printer.recording());
        check(pages.size() == 1, "single page sent " + std::to_string(pages.size()) + " pages");
        const Page& want = allPages[static_cast<std::size_t>(requested - 1)];
        for (std::size_t i = 0; i < std::max(pages[0].size(), want.size()); ++i) {
          const std::string got = i < pages[0].size() ? pages[0][i] : "(nothing)";
          const std::string expected = i < want.size() ? want[i] : "(nothing)";
          check(got == expected, "page " + std::to_string(requested) + " call " + std::to_string(i + 1) +
                                     ": single page drew \"" + got + "\", print-all \"" + expected + "\"");
        }
      }
    }
  }
  {
    ct::FakePrinter printer(kDpi, kPageHeight, kPageWidth);
    ct::RecordingCanvas scratch;
    scratch.painting = false;
    ct::RecordingImageMaker images;
    auto env = environment();
    cellprint::PreviewResult shown;
    const bool ok = succeeds([&] {
      shown = cellprint::preview(requested, script, printer, cellprint::ScreenResolution{96, 96}, scratch, images, env);
    });
    if (ok) {
      check(!shown.show || shown.image != nullptr, "a preview to show without its page image");
      if (count) {
        check(shown.show == (requested <= *count), "preview of page " + std::to_string(requested) + " shown " +
                                                       std::to_string(shown.show) + ", count " +
                                                       std::to_string(*count));
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  runPasses(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
