// cellprint --check end to end: small scripts, each with the findings it must
// give (line, severity, code), read back from the JSON output and matched
// against the text output; and the exact text of every message a script can
// produce, in the check and in a print.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

namespace {

// Set once by main before the tests start and only read afterwards. It must be an absolute path,
// because runIn gives each process a working folder of its own.
QString g_cellprint;
// The folder that holds logo.bmp and invoice.txt. Folder copies the bitmap out of it, and the
// invoice test runs from its parent.
QString g_examples;

// What one run left behind. The exit statuses the tests tell apart are 0 for success, warnings
// included, 1 for an error in the script, its files or the output, and 2 for a refused command
// line.
struct Outcome {
  int status = -1;
  QString out;
  QString err;
};

// Runs cellprint in the folder; file targets give every case the same page:
// A4 at 600 dpi, 4961 x 7016 pixels.
Outcome runIn(const QString& folder, QStringList arguments) {
  // Runs share nothing but the files in the folder: a fresh process is started for each call, so
  // nothing the program keeps in memory can pass from a check to the count after it.
  QProcess process;
  process.setWorkingDirectory(folder);
  // The arguments go to the program as a list, without a shell between, so a backslash or an odd
  // file name such as --x.txt arrives just as the test wrote it.
  process.start(g_cellprint, arguments);
  // The limit is two minutes, in milliseconds, in place of Qt's default of 30 seconds. The exit
  // code and the whole of both streams are there only once the process has ended, so the wait has
  // to come before they are read.
  process.waitForFinished(120000);
  // Both streams are decoded as UTF-8, which lets the Russian picture message be compared with the
  // literals in this source.
  return Outcome{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                 QString::fromUtf8(process.readAllStandardError())};
}

// Returns nothing because ASSERT_TRUE leaves its function with a plain return, which only a void
// function allows. A failure to open is recorded against the test, but the caller goes on with its
// next line.
void writeFile(const QString& path, const QByteArray& bytes) {
  // QFile creates a file but not the folders above it. For img/logo.bmp this makes img first; for
  // a folder that exists already, mkpath simply succeeds.
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  // The bytes are written as they are, with no text mode, so CR LF and a byte-order mark reach the
  // program unchanged. The file is closed as the function returns, before a run can read it.
  file.write(bytes);
}

// A folder with the pictures the cases name: logo.bmp and img/logo.bmp
// (a real bitmap) and photo.png (a file that is no bitmap).
class Folder {
 public:
  // Opening is checked with EXPECT_TRUE, since the ASSERT macros return from their function in a
  // way a constructor does not allow. A missing logo.bmp therefore fails the test without stopping
  // it.
  Folder() {
    QFile logo(g_examples + QStringLiteral("/logo.bmp"));
    EXPECT_TRUE(logo.open(QIODevice::ReadOnly));
    const QByteArray bmp = logo.readAll();
    writeFile(path("logo.bmp"), bmp);
    writeFile(path("img/logo.bmp"), bmp);
    // The length, 28, is the 8 bytes of the PNG signature and the 20 of the text after it. The
    // file thus exists and can be read, which separates the "not valid" message from the one for a
    // missing picture.
    writeFile(path("photo.png"), QByteArray("\x89PNG\r\n\x1a\n not a bitmap at all", 28));
  }
  // Gives the full path, for use by the test itself. The program is given the bare names instead
  // and finds them through its working folder, so that its messages hold names the tests can know
  // beforehand.
  QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  QString root() const { return dir_.path(); }

 private:
  // Qt deletes the folder and all in it when this object goes, so a Folder has to live until the
  // last run in it has ended and its files have been looked at.
  QTemporaryDir dir_;
};

// One finding as the table writes it. Line, severity and code are compared for each entry; a null
// message leaves the wording open, for cases where another entry already pins it down.
struct Expected {
  // Counted from 1, as in the script. 0 stands for a finding that belongs to no line: its JSON has
  // no line, and toInt() reads a missing value as 0.
  long line;
  const char* severity;
  const char* code;
  const char* message = nullptr;  // checked exactly when given
};

// One script and all that its check must report. The findings are listed in the order they come
// out, so an additional, absent or misplaced one fails the case.
struct Case {
  const char* name;
  QByteArray script;  // Windows-1251 unless it starts with a UTF-8 byte-order mark
  std::vector<Expected> findings;
  // Compared for scripts with errors too, because the check walks on past an error and still
  // counts the pages.
  int pages = 1;
};

// The lines of a script joined with CR LF, as the programs that write them do.
QByteArray lines(std::initializer_list<const char*> text) {
  // Each string becomes one line, so the position in the list, from 1, is the line number a
  // finding carries. A final "" adds an empty line.
  QByteArray bytes;
  // The strings are bytes of this source, which is UTF-8. A script with letters outside ASCII
  // therefore needs kBom in front, or its bytes would be read as Windows-1251.
  for (const char* line : text) bytes += QByteArray(line) + "\r\n";
  return bytes;
}

// U+FEFF in UTF-8. It is put before the first line without a line break of its own, so the line
// numbers stay as they are.
const QByteArray kBom("\xEF\xBB\xBF");

// The arithmetic behind some entries: three rows of 100 mm need 300 mm and A4 has 297, so the
// third goes to page 2. Cells of 150 and 70 mm end at 220 mm, 10.1 mm past the edge at 209.9. A
// header of 150 mm and a footer of 100 mm leave 297 - 250 = 47 mm, too little for a cell of 60. In
// the tall-cell case page 1 stays empty and the cells of 320, 297 and 400 mm take one page each,
// which makes 4.
std::vector<Case> cases() {
  // To add a case, count the script's lines for the finding's number, and mind where a finding is
  // placed: a picture that cannot be used is reported at EndCell, where it is loaded, but one that
  // is not found at its own command. A glued keyword loses one character: in Width10 the 1 is
  // skipped and 0 is the value, in Text2024 the value is 024. One line can give two findings, as
  // Height1 does: a warning for the glued keyword and an error for the empty value left over.
  return {
      {"a plain report gives none",
       lines({"BeginReport", "BeginCell", "Width 50", "Height 10", "ShowFrame", "Align Center", "FramedText Total",
              "PenColor RED", "FontStyle BOLD,ITALIC", "NextString", "EndCell", "EndReport", ""}),
       {}},
      {"misspelt keywords, any letter case, and a whole-line keyword with a value",
       lines({"BeginReport", "BeginCell", "Widht 10", "nextstring", "Framedtext x", "NextString now",
              "Hello world, a line that is no command", "Tex 5", "EndCell", "EndReport"}),
       {{3, "warning", "not-a-command", "not a command; did you mean Width?"},
        {4, "warning", "not-a-command", "not a command; did you mean NextString?"},
        {5, "warning", "not-a-command", "not a command; did you mean FramedText?"},
        {6, "warning", "not-a-command",
         "not a command; NextString must stand alone on its line: the row does not end with this cell"}}},
      {"whole-line keywords with more on their line are not those commands, before the report too",
       lines({"BeginReport now", "EndReport now", "BeginReport", "BeginCell", "NextString;", "BeginReport again",
              "EndReport.", "EndCell", "EndReport", "BeginReport now"}),
       {{1, "warning", "not-a-command",
         "not a command; BeginReport must stand alone on its line: the report does not begin here"},
        {2, "warning", "not-a-command",
         "not a command; EndReport must stand alone on its line: the report does not end here"},
        {5, "warning", "not-a-command",
         "not a command; NextString must stand alone on its line: the row does not end with this cell"},
        {6, "warning", "not-a-command", "not a command; BeginReport must stand alone on its line"},
        {7, "warning", "not-a-command",
         "not a command; EndReport must stand alone on its line: the report does not end here"}}},
      {"keywords glued to what follows them read another value; texts that only begin like one do not",
       lines({"BeginReport", "BeginCell", "Width10", "TextSize 12", "TextSizeLoc 12", "Textsize=9", "TextSizLocal 7",
              "TextSizeLocal12", "Text Hello", "Textile", "Texts 5", "Text2024 sales", "Text 3 apples", "EndCell1",
              "Height1", "EndReport"}),
       {{3, "warning", "glued-keyword",
         "'Width10' is read as Width with the value '0': the character after a keyword is skipped; did you mean "
         "Width 10?"},
        {4, "warning", "glued-keyword",
         "'TextSize' is read as Text with the value 'ize 12'; did you mean TextSizeGlobal 12 or TextSizeLocal 12?"},
        {5, "warning", "glued-keyword",
         "'TextSizeLoc' is read as Text with the value 'izeLoc 12'; did you mean TextSizeLocal 12?"},
        {6, "warning", "glued-keyword",
         "'Textsize' is read as Text with the value 'ize=9'; did you mean TextSizeGlobal 9 or TextSizeLocal 9?"},
        {7, "warning", "glued-keyword",
         "'TextSizLocal' is read as Text with the value 'izLocal 7'; did you mean TextSizeLocal 7?"},
        {8, "warning", "glued-keyword",
         "'TextSizeLocal12' is read as TextSizeLocal with the value '2': the character after a keyword is skipped; "
         "did you mean TextSizeLocal 12?"},
        {12, "warning", "glued-keyword",
         "'Text2024' is read as Text with the value '024 sales': the character after a keyword is skipped; did you "
         "mean Text 2024 sales?"},
        {15, "warning", "glued-keyword"},
        {15, "error", "bad-integer", "'' is not a valid integer value"}}},
      {"errors do not stop the walk, and the state stays as it was",
       lines({"BeginReport", "BeginCell", "Width 1x", "Height 99999999999", "Width 2000000000", "Height 20",
              "NextString", "EndCell", "Widht", "EndReport"}),
       {{3, "error", "bad-integer", "'1x' is not a valid integer value"},
        {4, "error", "bad-integer", "'99999999999' is not a valid integer value"},
        {5, "error", "mm-too-large", "'2000000000' mm does not fit 32-bit device pixels at 600 pixels per inch"},
        {9, "warning", "not-a-command"}}},
      {"rows of 100 mm flow onto a second page after an error",
       lines({"BeginReport", "BeginCell", "Height abc", "Height 100", "NextString", "EndCell", "BeginCell",
              "Height 100", "NextString", "EndCell", "BeginCell", "Height 100", "NextString", "EndCell", "EndReport"}),
       {{3, "error", "bad-integer"}},
       2},
      {"words outside their vocabularies",
       lines({"BeginReport", "BeginCell", "PenColor Red", "FontColor NOSUCH", "BrushColor SKYBLUE", "FontStyle bold",
              "Align Centre", "Align Wrap", "EndCell", "EndReport"}),
       {{3, "warning", "unknown-word", "'Red' is not a colour name, so PenColor changes nothing; did you mean RED?"},
        {4, "warning", "unknown-word", "'NOSUCH' is not a colour name, so FontColor changes nothing"},
        {6, "warning", "unknown-word", "'bold' is not a font style, so FontStyle changes nothing; did you mean BOLD?"},
        {7, "warning", "unknown-word",
         "'Centre' is not an alignment word, so Align changes nothing; did you mean Center?"}}},
      {"pictures: missing, Windows paths, another letter case, not a bitmap",
       lines({"BeginReport", "BeginCell", "Width 20", "Height 20", "ImageDraw missing.bmp", "ImageDraw img\\logo.bmp",
              "ImageDraw C:\\img\\logo.bmp", "ImageDraw IMG/Logo.BMP", "NextString", "EndCell", "BeginCell",
              "ImageStretch photo.png", "EndCell", "BeginCell", "ImageDraw logo.bmp", "EndCell", "EndReport"}),
       {{5, "warning", "picture-missing",
         "Не найден графический файл missing.bmp: the cell prints without its picture"},
        {6, "warning", "picture-path", "picture path uses backslashes; on this system write img/logo.bmp"},
        {7, "warning", "picture-path",
         "picture path uses a drive letter and backslashes; on this system write /img/logo.bmp"},
        {8, "warning", "picture-path",
         "picture IMG/Logo.BMP is not found, but img/logo.bmp is: letter case counts on this system"},
        {13, "error", "picture-not-valid", "Bitmap image is not valid: photo.png (pictures must be BMP files)"}}},
      {"a missing picture after one that is found: the cell's end loads the missing one and fails",
       lines({"BeginReport", "BeginCell", "ImageDraw logo.bmp", "ImageDraw nosuch.bmp", "EndCell"}),
       {{4, "warning", "picture-missing",
         "Не найден графический файл nosuch.bmp: the cell's end loads this name instead of the picture found before "
         "it, and the print fails there"},
        {5, "error", "cannot-read", "Cannot open file nosuch.bmp: No such file or directory"}}},
      {"framed and wrapped texts cut by their cells; plain and undrawn texts are not measured",
       lines({"BeginReport",
              "BeginCell",
              "Width 10",
              "Height 10",
              "FramedText a text far wider than ten millimetres",
              "EndCell",
              "BeginCell",
              "Width 10",
              "Height 10",
              "Align Right",
              "FramedText wider than ten millimetres",
              "EndCell",
              "BeginCell",
              "Width 30",
              "Height 8",
              "Align Wrap",
              "FramedText one two three four five six seven eight nine ten eleven twelve",
              "EndCell",
              "BeginCell",
              "Width 60",
              "Height 20",
              "Align Wrap",
              "FramedText one two three four five six seven eight nine ten",
              "EndCell",
              "BeginCell",
              "Width 10",
              "Height 10",
              "Text a plain text is drawn whole, past its cell",
              "EndCell",
              "BeginCell",
              "Width 10",
              "Height 10",
              "Align NoFrameText",
              "FramedText a text that is never drawn",
              "EndCell",
              "BeginCell",
              "Width 40",
              "Height 2",
              "FramedText Low",
              "EndCell",
              "BeginCell",
              "Width 3",
              "Height 10",
              "Align Wrap",
              "FramedText Unbreakable",
              "EndCell",
              "EndReport"}),
       {{5, "warning", "text-cut", "framed text is 44.0 mm wide, the cell's inside 9.9 mm: it is cut"},
        {11, "warning", "text-cut", "framed text is 32.1 mm wide, the cell's inside 9.9 mm: it is cut"},
        {17, "warning", "text-cut", "wrapped text needs 3 lines, 9.5 mm high, the cell's inside 7.8 mm: it is cut"},
        {39, "warning", "text-cut", "framed text is 3.2 mm high, the cell's inside 1.9 mm: it is cut"},
        {45, "warning", "text-cut", "wrapped text has a line 16.1 mm wide, the cell's inside 2.8 mm: it is cut"}}},
      {"cells past the right edge of the printable area",
       lines({"BeginReport", "BeginCell", "Width 150", "EndCell", "BeginCell", "Width 70", "NextString", "EndCell",
              "BeginCell", "Width 209", "NextString", "EndCell", "BeginCell", "Width 3", "EndCell", "BeginCell",
              "Width 207", "EndCell", "EndReport"}),
       {{8, "warning", "past-right-edge",
         "the cell ends 10.1 mm past the right edge of the printable area at 209.9 mm"},
        {18, "warning", "past-right-edge",
         "the cell ends 1 pixel (0.04 mm) past the right edge of the printable area at 209.9 mm"}}},
      {"a cell taller than the page begins one and is cut; from the top of a page it leaves that page empty",
       lines({"BeginReport", "BeginCell", "Height 320", "NextString", "EndCell", "BeginCell", "Height 297",
              "NextString", "EndCell", "BeginCell", "Height 400", "EndCell", "EndReport"}),
       {{5, "warning", "taller-than-page",
         "the cell is 320.0 mm high, the printable area 297.0 mm: it begins a new page and is cut at that page's "
         "bottom, and page 1 stays empty"},
        {12, "warning", "taller-than-page",
         "the cell is 400.0 mm high, the printable area 297.0 mm: it begins a new page and is cut at that page's "
         "bottom"}},
       4},
      {"a font that is not installed, once; metric twins are fine",
       lines({"BeginReport", "FontNameGlobal Arial", "BeginCell", "FontNameLocal NoSuchFontAtAll", "EndCell",
              "BeginCell", "FontNameLocal Times New Roman", "FontNameLocal NoSuchFontAtAll", "EndCell", "EndReport"}),
       {{4, "warning", "font-substituted",
         "font 'NoSuchFontAtAll' is not installed; its text is drawn in DejaVu Sans, with other letter widths"}}},
      {"characters no font draws",
       kBom + lines({"BeginReport", "BeginCell", "Text Ünïcödé Кириллица €", "EndCell", "BeginCell",
                     "Text a \xEE\x80\x80 b", "EndCell", "EndReport"}),
       {{6, "warning", "undrawable", "no font on this system draws '\xEE\x80\x80' (U+E000)"}}},
      {"commands outside the report",
       lines({"beginreport", "Width 10", "A title line", "BeginReport", "EndReport", "BeginCell", "BeginReport",
              "just text"}),
       {{1, "warning", "not-a-command", "not a command; did you mean BeginReport?"},
        {2, "warning", "outside-report", "Width before BeginReport does nothing"},
        {6, "warning", "outside-report", "BeginCell after EndReport does nothing"},
        {7, "warning", "outside-report", "BeginReport after EndReport does nothing"}}},
      {"page header and footer blocks: mistakes a check points out",
       lines({"BeginReport",     "BeginCell",       "Width 20",        "EndCell",
              "BeginPageHeader", "BeginCell",       "Width 20",        "Height 10",
              "Text A",          "EndCell",         "NextString",      "BeginCell",
              "Height 10",       "Widht 5",         "EndCell",         "EndPageHeader",
              "EndPageFooter",   "BeginPageFooter", "BeginPageHeader", "BeginCell",
              "Height 1x",       "EndCell",         "EndPageFooter",   "BeginPageHeader now",
              "BeginPageFootr",  "BeginPageHeader", "BeginCell",       "EndReport"}),
       {{5, "warning", "block-in-row",
         "the row before the page header has no NextString: where the header stands, its first row goes on from "
         "that row's cells"},
        {11, "warning", "next-string-outside-cell",
         "NextString between cells does nothing: the next BeginCell clears it; put it in the row's last cell"},
        {14, "warning", "not-a-command", "not a command; did you mean Width?"},
        {17, "warning", "block-end-alone", "EndPageFooter without BeginPageFooter before it does nothing"},
        {19, "error", "page-block",
         "BeginPageHeader inside the page footer begun at line 18: a block cannot hold another"},
        {21, "error", "bad-integer", "'1x' is not a valid integer value"},
        // the footer was dropped at line 19: its end stands alone
        {23, "warning", "block-end-alone", "EndPageFooter without BeginPageFooter before it does nothing"},
        {24, "warning", "not-a-command",
         "not a command; BeginPageHeader must stand alone on its line: no block begins here"},
        {25, "warning", "not-a-command", "not a command; did you mean BeginPageFooter?"},
        {28, "error", "page-block",
         "the page header begun at line 26 is not closed by EndPageHeader before EndReport"}}},
      {"page numbers outside a page header or footer print as they stand; inside one they are numbers",
       lines({"BeginReport",
              "BeginPageFooter",
              "BeginCell",
              "Text Page {page} of {pages}",
              "EndCell",
              "EndPageFooter",
              "BeginCell",
              "Text {page}",
              "EndCell",
              "BeginCell",
              "Width 40",
              "Height 10",
              "FramedText {pages} in all",
              "EndCell",
              "BeginCell",
              "Text Page {page} of {pages}",
              "EndCell",
              "BeginCell",
              "Text {Page} {pagess",
              "EndCell",
              "EndReport"}),
       {{8, "warning", "page-number-outside-block",
         "{page} is filled in only in a page header or footer; here it prints as it stands"},
        {13, "warning", "page-number-outside-block",
         "{pages} is filled in only in a page header or footer; here it prints as it stands"},
        {16, "warning", "page-number-outside-block",
         "{page} and {pages} are filled in only in a page header or footer; here each prints as it stands"}}},
      {"a page header and footer that leave no room for the report's rows",
       lines({"BeginReport",     "BeginPageHeader", "BeginCell",  "Height 150", "NextString",    "EndCell",
              "EndPageHeader",   "BeginPageFooter", "BeginCell",  "Height 150", "EndCell",       "EndPageFooter",
              "BeginPageFooter", "BeginCell",       "Height 100", "EndCell",    "EndPageFooter", "BeginCell",
              "Height 60",       "EndCell",         "EndReport"}),
       {{12, "error", "no-room"},
        {20, "error", "no-room",
         "the cell is 60.0 mm high, more than the 47.0 mm a page has between its header and footer"}}},
      {"a second BeginReport finds the printer's job open, as the print does",
       lines({"BeginReport", "BeginCell", "Width 10", "EndCell", "BeginReport", "BeginCell", "EndCell"}),
       {{5, "error", "report-begun-again", "Printing in progress"}}},
      {"a script without BeginReport prints nothing, and its print fails",
       lines({"A title line", "Width 10"}),
       {{0, "error", "no-report", "nothing to print: the script has no BeginReport"},
        {2, "warning", "outside-report", "Width before BeginReport does nothing"}}},
  };
}

// A finding without a severity gives an empty string here, so it would not be counted as an error.
QString severityOf(const QJsonObject& finding) { return finding.value(QStringLiteral("severity")).toString(); }

// Each script is run up to three times: a check with JSON, compared with the table; a check with
// text, compared with that JSON; and, if there were no errors, a count. Comparing text with JSON,
// and not with the table, also covers the messages the table leaves open.
TEST(Check, EachScriptGivesItsFindings) {
  for (const Case& c : cases()) {
    // All cases share one test, so without this a failure would not tell which script it came
    // from.
    SCOPED_TRACE(c.name);
    // New for each case, so no file of an earlier one, above all an out.pdf, can be taken for the
    // work of this one.
    Folder folder;
    writeFile(folder.path("report.txt"), c.script);
    // The same target for all three runs, since the page count depends on the page size and
    // resolution. The script is named without a folder, which is why the findings can be expected
    // to start with plain report.txt.
    const QStringList target{QStringLiteral("-f"), QStringLiteral("report.txt"), QStringLiteral("--pdf"),
                             QStringLiteral("out.pdf")};
    const Outcome json =
        runIn(folder.root(), QStringList{QStringLiteral("--check"), QStringLiteral("--json")} + target);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json.out.toUtf8(), &parseError);
    // Stops the whole test, later cases included: without valid JSON each comparison below would
    // fail for the same reason. The program's error text is printed as the likeliest explanation.
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << json.out.toStdString() << json.err.toStdString();
    const QJsonObject object = document.object();
    EXPECT_EQ(object.value(QStringLiteral("file")).toString(), QStringLiteral("report.txt"));
    EXPECT_EQ(object.value(QStringLiteral("pages")).toInt(), c.pages);
    const QJsonArray findings = object.value(QStringLiteral("findings")).toArray();

    // Findings are turned into strings such as "3 warning not-a-command", so that a failed
    // comparison prints both lists in readable form.
    std::vector<std::string> got, wanted;
    for (const auto& value : findings) {
      const QJsonObject f = value.toObject();
      // Severity and code are put in by one call with two arguments, so a percent sign in the
      // first could not be taken for the place of the second.
      got.push_back(QStringLiteral("%1 %2 %3")
                        .arg(f.value(QStringLiteral("line")).toInt())
                        .arg(severityOf(f), f.value(QStringLiteral("code")).toString())
                        .toStdString());
    }
    for (const Expected& e : c.findings)
      wanted.push_back(QStringLiteral("%1 %2 %3").arg(e.line).arg(e.severity, e.code).toStdString());
    // Lists of different length do not end the case here; the loop over the messages below has to
    // cope with that.
    EXPECT_EQ(got, wanted);
    int errors = 0;
    // Bounded by both lists, so that a check giving too few findings, reported just above, does
    // not lead to reading past the end of the array.
    for (std::size_t i = 0; i < c.findings.size() && i < static_cast<std::size_t>(findings.size()); ++i) {
      const QJsonObject f = findings[static_cast<qsizetype>(i)].toObject();
      if (c.findings[i].message) {
        // Both sides are UTF-8 here, and gtest compares a std::string with a C string by content,
        // not by address.
        EXPECT_EQ(f.value(QStringLiteral("message")).toString().toStdString(), c.findings[i].message);
      }
    }
    // The comparison adds 1 for an error and 0 for anything else. Counting what was listed, and
    // not what the table holds, tests the program's totals against its own findings.
    for (const auto& value : findings) errors += severityOf(value.toObject()) == QStringLiteral("error");
    EXPECT_EQ(object.value(QStringLiteral("errors")).toInt(), errors);
    // Everything that is not an error counts as a warning. This holds while all findings are
    // listed, which is so for these short scripts.
    EXPECT_EQ(object.value(QStringLiteral("warnings")).toInt(), findings.size() - errors);
    // Warnings alone leave the status at 0; a single error makes it 1.
    EXPECT_EQ(json.status, errors > 0 ? 1 : 0);

    // The text output: the same findings, one line each, then the summary.
    const Outcome text = runIn(folder.root(), QStringList{QStringLiteral("--check")} + target);
    // The form of the output must not change the exit status.
    EXPECT_EQ(text.status, json.status);
    QStringList expectedText;
    for (const auto& value : findings) {
      const QJsonObject f = value.toObject();
      // A finding without a line gives 0, and then the number is left out with its colon:
      // "report.txt: error: ..." against "report.txt:3: warning: ...".
      const int line = f.value(QStringLiteral("line")).toInt();
      // The place is filled in first, then severity and message together. A message quotes the
      // script, and in a separate call a %2 inside it would be replaced as well.
      expectedText << QStringLiteral("report.txt%1: %2: %3")
                          .arg(line > 0 ? QStringLiteral(":%1").arg(line) : QString())
                          .arg(severityOf(f), f.value(QStringLiteral("message")).toString());
    }
    // The words stay in the plural whatever the number, so one page reads "1 pages".
    expectedText
        << QStringLiteral("%1 pages, %2 errors, %3 warnings").arg(c.pages).arg(errors).arg(findings.size() - errors);
    // The line break at the end of the output would give an empty last part, so empty parts are
    // dropped.
    EXPECT_EQ(text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expectedText);
    // Findings are the result of a check, not a failure of the program, so they belong to standard
    // output.
    EXPECT_EQ(text.err, QString());
    // The count agrees on the pages (it stops at the first error).
    if (errors > 0) continue;
    // Only scripts without errors come this far. The count must reach the same number of pages as
    // the check and the table.
    const Outcome count =
        runIn(folder.root(), QStringList{QStringLiteral("--count"), QStringLiteral("--json")} + target);
    // The whole object is compared, so an extra key in the count's JSON fails as well; the order
    // of the keys does not matter.
    EXPECT_EQ(
        QJsonDocument::fromJson(count.out.toUtf8()).object(),
        (QJsonObject{{QStringLiteral("file"), QStringLiteral("report.txt")}, {QStringLiteral("pages"), c.pages}}));
    // By now all three runs have been given --pdf out.pdf, so one look covers them together.
    EXPECT_FALSE(QFile::exists(folder.path("out.pdf"))) << "a check or count wrote its output file";
  }
}

// Keeps the example free of findings whatever its length: the number of pages is taken from a
// count and not written here, so the invoice can grow without a change to this test.
TEST(Check, TheExampleInvoiceGivesNone) {
  // The script's name begins with examples/, so the folder given to the program must itself be
  // called examples. Naming /dev/null as the PDF means that nothing could be left among the
  // sources.
  const QStringList script{QStringLiteral("-f"), QStringLiteral("examples/invoice.txt"), QStringLiteral("--pdf"),
                           QStringLiteral("/dev/null")};
  const QString root = g_examples + QStringLiteral("/..");
  const Outcome count = runIn(root, QStringList{QStringLiteral("--count")} + script);
  // The text of this run goes into the expected output below, so nothing useful can be compared if
  // it failed.
  ASSERT_EQ(count.status, 0);
  const Outcome run = runIn(root, QStringList{QStringLiteral("--check")} + script);
  EXPECT_EQ(run.status, 0);
  // The count ends with a line break, which is trimmed before it goes into the sentence. As the
  // entire output is compared, a single finding line would fail the test.
  EXPECT_EQ(run.out, QStringLiteral("%1 pages, 0 errors, 0 warnings\n").arg(count.out.trimmed()));
  EXPECT_EQ(run.err, QString());
}

// The line after the long one is misspelt on purpose: its warning shows that the walk went on, and
// its number 4 shows that the long line was counted as one.
TEST(Check, ACommandLineTooLongIsAnErrorAndTheWalkGoesOn) {
  Folder folder;
  writeFile(folder.path("report.txt"), lines({"BeginReport", "BeginCell"}) + "Text " + QByteArray(5 << 20, 'x') +
                                           "\r\n" + lines({"Widht 5", "EndCell", "EndReport"}));
  const Outcome run =
      runIn(folder.root(), {QStringLiteral("--check"), QStringLiteral("-f"), QStringLiteral("report.txt"),
                            QStringLiteral("--pdf"), QStringLiteral("out.pdf")});
  // The long line is an error, so the status is 1, although the other finding is only a warning.
  EXPECT_EQ(run.status, 1);
  // The summary still counts one page: the line was passed over and the report went on to its
  // EndReport.
  EXPECT_EQ(run.out, QStringLiteral("report.txt:3: error: line is longer than 4194304 bytes, too long for a command\n"
                                    "report.txt:4: warning: not a command; did you mean Width?\n"
                                    "1 pages, 1 errors, 1 warnings\n"));
}

// Memory stays bounded: past 10,000 findings the rest are counted, not listed.
TEST(Check, FindingsPastTheListAreCounted) {
  Folder folder;
  QByteArray script = lines({"BeginReport"});
  for (int i = 0; i < 10005; ++i) script += "Widht 1\r\n";
  writeFile(folder.path("report.txt"), script);
  const QStringList arguments{QStringLiteral("--check"), QStringLiteral("-f"), QStringLiteral("report.txt"),
                              QStringLiteral("--pdf"), QStringLiteral("out.pdf")};
  const Outcome text = runIn(folder.root(), arguments);
  // However many there are, warnings do not make the check fail.
  EXPECT_EQ(text.status, 0);
  const QStringList out = text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // 10,000 findings, the note and the summary. The test stops here if the size is wrong, because
  // the lines below are read by index.
  ASSERT_EQ(out.size(), 10002);
  EXPECT_EQ(out[9999], QStringLiteral("report.txt:10001: warning: not a command; did you mean Width?"));
  // 10,005 less the 10,000 listed. The note has no line number, as it speaks of no single line.
  EXPECT_EQ(out[10000], QStringLiteral("report.txt: note: 5 more findings are counted but not listed"));
  // The total covers all of them, listed or not.
  EXPECT_EQ(out[10001], QStringLiteral("1 pages, 0 errors, 10005 warnings"));
  const Outcome json = runIn(folder.root(), arguments + QStringList{QStringLiteral("--json")});
  const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
  // In JSON the note becomes a number of its own, so the array holds real findings only: 10,000
  // listed and 5 not listed make up the 10,005 warnings.
  EXPECT_EQ(object.value(QStringLiteral("findings")).toArray().size(), 10000);
  EXPECT_EQ(object.value(QStringLiteral("notListed")).toInt(), 5);
  EXPECT_EQ(object.value(QStringLiteral("warnings")).toInt(), 10005);
}

// The file is missing, so there is no walk at all, yet both forms must still give a complete
// answer on standard output, where a caller reads the findings.
TEST(Check, AScriptThatCannotBeReadIsOneErrorWithoutALine) {
  Folder folder;
  for (const bool json : {false, true}) {
    QStringList arguments{QStringLiteral("--check"), QStringLiteral("-f"), QStringLiteral("nosuch.txt"),
                          QStringLiteral("--pdf"), QStringLiteral("out.pdf")};
    if (json) arguments << QStringLiteral("--json");
    const Outcome run = runIn(folder.root(), arguments);
    // Checked for both forms before they part ways.
    EXPECT_EQ(run.status, 1);
    if (!json) {
      // The summary leaves out the pages altogether, since "0 pages" would look like a result.
      EXPECT_EQ(run.out, QStringLiteral("nosuch.txt: error: Cannot open file nosuch.txt: No such file or directory\n"
                                        "1 errors, 0 warnings\n"));
      continue;
    }
    // No page was counted, and the finding has no line.
    const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8()).object();
    // Asks for the key itself: reading a missing value with toInt() would give 0 and could not be
    // told from a count of 0.
    EXPECT_FALSE(object.contains(QStringLiteral("pages")));
    const QJsonArray findings = object.value(QStringLiteral("findings")).toArray();
    // Must hold before the first element is read below.
    ASSERT_EQ(findings.size(), 1);
    // Comparing the whole object also proves that there is no line key, which a lookup of single
    // values would miss.
    EXPECT_EQ(findings[0].toObject(),
              (QJsonObject{{QStringLiteral("severity"), QStringLiteral("error")},
                           {QStringLiteral("code"), QStringLiteral("cannot-read")},
                           {QStringLiteral("message"),
                            QStringLiteral("Cannot open file nosuch.txt: No such file or directory")}}));
  }
}

// Every message a print gives for a script, exactly: on a script line, or
// from the program for what belongs to no line.
TEST(Messages, APrintSaysWhatFailedAndWhere) {
  // One print and what it must leave: its exit status and its complete standard error, line breaks
  // included.
  struct MessageCase {
    const char* name;
    QByteArray script;
    QStringList arguments;  // after -f report.txt
    int status;
    const char* err;
  };
  const std::vector<MessageCase> table{
      {"not an integer",
       lines({"BeginReport", "BeginCell", "Width 12mm"}),
       {"--pdf", "out.pdf"},
       1,
       "report.txt:3: '12mm' is not a valid integer value\n"},
      {"too many millimetres",
       lines({"BeginReport", "BeginCell", "Height 2000000000"}),
       {"--pdf", "out.pdf"},
       1,
       "report.txt:3: '2000000000' mm does not fit 32-bit device pixels at 600 pixels per inch\n"},
      {"a picture not found: the print goes on",
       lines({"BeginReport", "BeginCell", "ImageDraw nosuch.bmp", "EndCell"}),
       {"--pdf", "out.pdf"},
       0,
       "report.txt:3: Не найден графический файл nosuch.bmp\n"},
      {"a picture that is no bitmap, named",
       lines({"BeginReport", "BeginCell", "ImageDraw photo.png", "EndCell"}),
       {"--pdf", "out.pdf"},
       1,
       "report.txt:4: Bitmap image is not valid: photo.png (pictures must be BMP files)\n"},
      {"an output that cannot be written is blamed as the output",
       lines({"BeginReport", "BeginCell", "EndCell"}),
       {"--pdf", "/nonexistent/dir/x.pdf"},
       1,
       "cellprint: Cannot write file /nonexistent/dir/x.pdf: No such file or directory\n"},
      {"a second BeginReport: the printer refuses it at its line",
       lines({"BeginReport", "BeginCell", "EndCell", "BeginReport"}),
       {"--pdf", "out.pdf"},
       1,
       "report.txt:4: Printing in progress\n"},
      {"no BeginReport: nothing printed",
       lines({"BeginCell", "EndCell"}),
       {"--pdf", "out.pdf"},
       1,
       "report.txt: nothing to print: the script has no BeginReport\n"},
  };
  for (const MessageCase& c : table) {
    SCOPED_TRACE(c.name);
    // Each print writes into a folder of its own, so the outcome cannot depend on an out.pdf from
    // the case before.
    Folder folder;
    writeFile(folder.path("report.txt"), c.script);
    const Outcome run =
        runIn(folder.root(),
              QStringList{QStringLiteral("-p"), QStringLiteral("-f"), QStringLiteral("report.txt")} + c.arguments);
    EXPECT_EQ(run.status, c.status);
    // Compared as a whole, so a second message after the expected one would fail too.
    EXPECT_EQ(run.err.toStdString(), c.err);
  }
  // The unreadable script stands apart from the table because there the script is always written
  // first. Here nosuch.txt must not exist.
  Folder folder;
  const Outcome missing =
      runIn(folder.root(), {QStringLiteral("-p"), QStringLiteral("-f"), QStringLiteral("nosuch.txt"),
                            QStringLiteral("--pdf"), QStringLiteral("out.pdf")});
  EXPECT_EQ(missing.status, 1);
  // A print puts cellprint in front of this message, whereas a check puts the script's name there,
  // as it does with its other findings.
  EXPECT_EQ(missing.err, QStringLiteral("cellprint: Cannot open file nosuch.txt: No such file or directory\n"));
}

// The word after -f names the file whatever it looks like; an unknown long
// option elsewhere is still refused, so a misspelt --printer never prints.
TEST(CommandLine, TheWordAfterFNamesTheFile) {
  Folder folder;
  // The name has the form of a long option, so it can only be taken for a file because it follows
  // -f.
  writeFile(folder.path("--x.txt"), lines({"BeginReport", "EndReport"}));
  const Outcome named =
      runIn(folder.root(), {QStringLiteral("--count"), QStringLiteral("-f"), QStringLiteral("--x.txt"),
                            QStringLiteral("--pdf"), QStringLiteral("out.pdf")});
  EXPECT_EQ(named.status, 0) << named.err.toStdString();
  // Without --json a count is the bare number. A report with nothing in it still has one page.
  EXPECT_EQ(named.out, QStringLiteral("1\n"));
  // The same odd file name is used again, so the refusal can only be due to --printr, which does
  // not follow -f.
  const Outcome misspelt = runIn(folder.root(), {QStringLiteral("-p"), QStringLiteral("-f"), QStringLiteral("--x.txt"),
                                                 QStringLiteral("--printr"), QStringLiteral("cellprint-pdf")});
  // 2 marks a mistake on the command line, apart from the 1 of a script or file that fails.
  EXPECT_EQ(misspelt.status, 2);
  // Only the beginning is compared, which leaves the program free to print more after this line.
  EXPECT_TRUE(misspelt.err.startsWith(QStringLiteral("cellprint: unknown option '--printr'\n")));
  // --json only shapes the output of a check or a count. With neither of them on the command line
  // it is refused, although the script itself is in order.
  const Outcome jsonAlone =
      runIn(folder.root(), {QStringLiteral("--json"), QStringLiteral("-f"), QStringLiteral("--x.txt")});
  EXPECT_EQ(jsonAlone.status, 2);
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come first: gtest takes its own options, such as a filter, out of argc and argv, so
  // that the count below sees only the two paths.
  testing::InitGoogleTest(&argc, argv);
  // 3 is the test's own name and the two paths. Without them no case could run, so the test ends
  // before any of them starts.
  if (argc != 3) {
    std::fprintf(stderr, "usage: check_test CELLPRINT EXAMPLES_FOLDER\n");
    return 2;
  }
  // The runs start in folders of their own.
  g_cellprint = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  // Made absolute while the current folder is still the one the path was given for, as a relative
  // path would mean something else in the folder of a run.
  g_examples = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
  // Gives 0 only if all tests passed, which is how a caller learns the result.
  return RUN_ALL_TESTS();
}
