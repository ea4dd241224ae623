/*
 * Checks the page count of a report script against a fake printer whose resolution and page height
 * each test can choose. Scripts are written to a temporary directory and counted from there, and
 * the result is compared with the pages expected from the cell heights. Other tests follow what a
 * count does besides: reporting missing pictures, loading found ones, and failing on bad numbers,
 * unreadable files or an absent printer. The fake environment gathers messages and picture loads
 * over a whole test, so successive counts in one test add to the same lists.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

#include "passes/count_pages_pass.h"
#include "surface/report_error.h"
#include "tests/unit/support/fake_environment.h"
#include "tests/unit/support/fake_printer.h"

namespace cellprint {
namespace {

using test_support::FakeEnvironment;
using test_support::FakePrinter;
using Log = std::vector<std::string>;

// A cell of the given height in millimetres; at 96 pixels per inch
// 5 mm = 18 px, 10 mm = 37 px, 20 mm = 75 px, 30 mm = 113 px.
std::string cell(int heightMm, bool endsRow = true) {
  // NextString stands inside the cell, before EndCell, so the row ends with this cell's output.
  // Without it the next cell continues on the same row.
  return "BeginCell\nWidth 30\nHeight " + std::to_string(heightMm) + "\nShowFrame\nFramedText x\n" +
         (endsRow ? "NextString\n" : "") + "EndCell\n";
}

// Scripts are written to files, as the count reads them.
class CountPagesPass : public ::testing::Test {
 protected:
  // Reusing the default name is fine within a test, because opening with WriteOnly truncates the
  // earlier script.
  QString write(const std::string& bytes, const QString& name = QStringLiteral("report.txt")) {
    const QString path = directory.filePath(name);
    QFile file(path);
    // An EXPECT, because GoogleTest's ASSERT macros return without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // No text mode is set, so the "\r" and "\r\n" line ends of the cases reach the file unchanged.
    // The file is closed when it goes out of scope, before the count opens it.
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
  }

  std::optional<int> count(const std::string& script) {
    return countPages(ScriptSource{write(script)}, printer, environment, NoScriptNotice::ShowMessage);
  }

  // The failure of a count, as "LINE: message".
  std::string failure(const std::string& script) {
    const QString path = write(script);
    try {
      countPages(ScriptSource{path}, printer, environment, NoScriptNotice::ShowMessage);
    } catch (const ReportError& error) {
      EXPECT_EQ(error.place().file, path);
      return std::to_string(error.place().line) + ": " + error.message().toStdString();
    }
    // An ordinary return value lets the caller's comparison fail with readable text when the count
    // unexpectedly succeeds.
    return "no failure";
  }

  QTemporaryDir directory;
  FakeEnvironment environment;
  FakePrinter printer{96, 100};
};

// The page height is in pixels, to be set against the pixel heights of the cells.
struct CountCase {
  const char* name;
  std::string script;
  int pageHeight;
  int pages;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class PageCount : public CountPagesPass, public ::testing::WithParamInterface<CountCase> {};

TEST_P(PageCount, CountsPages) {
  printer = FakePrinter(96, GetParam().pageHeight);
  EXPECT_EQ(count(GetParam().script), GetParam().pages);
  EXPECT_TRUE(environment.messages.empty());
  EXPECT_TRUE(printer.jobCalls.empty()) << "a count never begins a job";
  EXPECT_EQ(printer.canvasRequests, 0) << "a count draws on nothing";
}

// A cell moves to a new page when its bottom passes the page height: 37 + 37 = 74 fits 74 but not
// 73. This holds for the first cell too, so one 113 px cell on a 100 px page gives 2 pages and
// three give 4. In the broken row, 75 + 18 = 93 fits, 75 + 37 = 112 breaks, and the next row
// starts 18 px down, by the height of the cell that ends the row, so 18 + 75 = 93 still fits page
// two. A script without cells counts as one page.
const CountCase kCountCases[] = {
    {"NoBeginReport", cell(30) + cell(30), 100, 1},
    {"NoCells", "BeginReport\nEndReport\n", 100, 1},
    {"EmptyFile", "", 100, 1},
    {"EndReportBeforeBeginReport", "EndReport\nBeginReport\n" + cell(30) + cell(30), 100, 1},
    {"OnePage", "BeginReport\n" + cell(10) + cell(10), 100, 1},
    {"BottomExactlyOnPageHeight", "BeginReport\n" + cell(10) + cell(10), 74, 1},
    {"OnePixelTooTall", "BeginReport\n" + cell(10) + cell(10), 73, 2},
    {"FirstCellTallerThanThePage", "BeginReport\n" + cell(30), 100, 2},
    {"EveryTallCellBreaks", "BeginReport\n" + cell(30) + cell(30) + cell(30), 100, 4},
    {"BreakInTheMiddleOfARow", "BeginReport\n" + cell(20) + cell(5, false) + cell(10, false) + cell(5) + cell(20), 100,
     2},
    {"LinesAfterEndReportIgnored", "BeginReport\n" + cell(10) + "EndReport\nHeight x\n" + cell(30) + cell(30), 100, 1},
    {"IndentedKeywordsAndTrailingBlanks",
     "  BeginReport\t\r\n\tBeginCell \r\n  Height 30  \r\n EndCell\t\r\n\t  NextString  \r\n", 100, 2},
    {"CrLineEnds", "BeginReport\rBeginCell\rHeight 30\rEndCell\r", 100, 2},
    {"TwoBeginReports", "BeginReport\n" + cell(20) + "BeginReport\n" + cell(20), 100, 2},
    {"NothingButHeightsCount",
     "BeginReport\nTextSizeGlobal 400\nPenSizeGlobal 50\nAlign Wrap\nFontStyle BOLD\nBeginCell\nWidth 100000\n"
     "Height 10\nFramedText a very long text that would wrap over many lines\nEndCell\n",
     100, 1},
};

INSTANTIATE_TEST_SUITE_P(Count, PageCount, ::testing::ValuesIn(kCountCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Heights are measured with the printer's vertical resolution and its page
// height in the current orientation.
TEST_F(CountPagesPass, UsesThePrintersVerticalResolutionAndPage) {
  // Three rows of 37 px need 111 px: two pages at a height of 100 and exactly one at 111. Raising
  // the horizontal resolution alone must change nothing.
  const std::string script = "BeginReport\n" + cell(10) + cell(10) + cell(10);
  printer = FakePrinter(96, 100);
  EXPECT_EQ(count(script), 2);
  printer.setPixelsPerInch(600, 96);
  EXPECT_EQ(count(script), 2);
  printer.setPixelsPerInch(96, 600);  // 236 px a cell: every cell taller than the page
  EXPECT_EQ(count(script), 4);
  printer = FakePrinter(96, 111);  // a landscape or longer page
  EXPECT_EQ(count(script), 1);
}

TEST_F(CountPagesPass, BadNumberEndsTheCountAtItsLine) {
  EXPECT_EQ(failure("BeginReport\nBeginCell\nWidth abc\nEndCell\n"), "3: 'abc' is not a valid integer value");
  // only heights decide the count, but every number is read
  EXPECT_EQ(failure("BeginReport\nTextSizeLocal 10pt\n"), "2: '10pt' is not a valid integer value");
  // Blanks around the argument are trimmed, but the one inside it stays and makes the number
  // invalid.
  EXPECT_EQ(failure("BeginReport\n  Height 20 0  \n"), "2: '20 0' is not a valid integer value");
}

TEST_F(CountPagesPass, BadNumberOutsideTheReportIsNotRead) {
  // Lines before BeginReport and after EndReport are passed over, so their bad numbers raise no
  // error.
  EXPECT_EQ(count("Width abc\nBeginReport\n" + cell(10) + "EndReport\nHeight abc\n"), 1);
}

TEST_F(CountPagesPass, MissingPictureReportedPerImageLine) {
  EXPECT_EQ(count("BeginReport\n"
                  "BeginCell\nHeight 30\nImageDraw logo.bmp\nEndCell\n"
                  "BeginCell\nHeight 30\nImageStretch logo.bmp\nImageDraw photo.bmp\nEndCell\n"),
            3);
  // Messages carry the script's full path, which differs from run to run with the temporary
  // directory and so has to be built here.
  const std::string file = directory.filePath(QStringLiteral("report.txt")).toStdString();
  EXPECT_EQ(environment.messages,
            (Log{file + ":4: Не найден графический файл logo.bmp", file + ":8: Не найден графический файл logo.bmp",
                 file + ":9: Не найден графический файл photo.bmp"}));
  EXPECT_TRUE(environment.loads.empty());
}

// Nothing is drawn, but each pending picture is still loaded (transparent as
// the script says) and one that is no bitmap ends the count.
TEST_F(CountPagesPass, PicturesLoadedThoughNothingIsDrawn) {
  environment.addBitmap(QStringLiteral("logo.bmp"), 10, 10);
  EXPECT_EQ(count("BeginReport\nBeginCell\nImageDraw logo.bmp\nEndCell\n"
                  "Transparent\nBeginCell\nImageStretch logo.bmp\nEndCell\nBeginCell\nEndCell\n"),
            1);
  // Loading happens once per cell with a picture, under the transparency in force by then. The
  // third cell names no picture and adds no entry, so a picture is not carried over.
  EXPECT_EQ(environment.loads, (Log{"logo.bmp", "logo.bmp transparent"}));
}

TEST_F(CountPagesPass, FileThatIsNoBitmapEndsTheCount) {
  environment.addFile(QStringLiteral("photo.png"));
  EXPECT_EQ(failure("BeginReport\nBeginCell\nImageDraw photo.png\nHeight 10\nEndCell\n"),
            "5: Bitmap image is not valid");
}

TEST_F(CountPagesPass, EmptyNameFollowsTheCallersRule) {
  EXPECT_EQ(countPages(ScriptSource{}, printer, environment, NoScriptNotice::Silent), std::nullopt);
  // Checked between the two calls because the environment keeps its messages; afterwards one could
  // not tell which call had shown the text.
  EXPECT_TRUE(environment.messages.empty());
  EXPECT_EQ(countPages(ScriptSource{}, printer, environment, NoScriptNotice::ShowMessage), std::nullopt);
  EXPECT_EQ(environment.messages, Log{"Пока не задан файл"});
}

// The printer is asked first: without one the count fails, even when no
// script is named.
TEST_F(CountPagesPass, NoPrinterFailsBeforeTheNameIsLookedAt) {
  printer.unavailable = true;
  // With a printer, this same call returns nullopt, as the test above shows; the exception
  // therefore proves that the printer is consulted before the name.
  EXPECT_THROW(countPages(ScriptSource{}, printer, environment, NoScriptNotice::Silent), ReportError);
  EXPECT_THROW(countPages(ScriptSource{write("BeginReport\n")}, printer, environment, NoScriptNotice::Silent),
               ReportError);
}

TEST_F(CountPagesPass, ScriptThatCannotBeOpened) {
  const QString missing = directory.filePath(QStringLiteral("missing.txt"));
  // The second path is the directory itself, which exists but cannot be opened as a file, so an
  // existence check alone would not be enough.
  for (const QString& path : {missing, directory.path()}) {
    try {
      countPages(ScriptSource{path}, printer, environment, NoScriptNotice::Silent);
      // Records the failure with its path and lets the loop go on to the other one.
      ADD_FAILURE() << "no failure for " << path.toStdString();
    } catch (const ReportError& error) {
      EXPECT_EQ(error.message(), QStringLiteral("Cannot open file ") + path);
    }
  }
}

}  // namespace
}  // namespace cellprint
