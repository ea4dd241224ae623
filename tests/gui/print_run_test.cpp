// The one print run every front prints through: each way a print can end
// becomes one outcome with its exit status, told to the front once, and -d
// deletes only a script that went to paper.
#include "app/print_run.h"

#include <QFile>
#include <QtTest>

#include "qt/disk_files.h"
#include "qt/qt_bitmap.h"
#include "qt/qt_canvas.h"
#include "window_fixture.h"

using namespace cellprint;
using namespace cellprint::test_support;

namespace {

// A front that keeps what it was told, and whose delivery may fail.
class RecordingFront final : public PrintFront {
 public:
  // Kept in a list so that the test can tell from its emptiness whether the run got as far as
  // describing a printer.
  void describePrinter(const QString& text) override { described << text; }
  void warn(const QString& text) override { warnings << text; }
  // A text is the reason the delivery failed and nullopt is success, so "no way out" has to come
  // back unchanged as the outcome's failure.
  std::optional<QString> deliver() override {
    return deliveryFails ? std::optional(QStringLiteral("no way out")) : std::nullopt;
  }
  // Appended rather than overwritten, so that a second call in one run would show up in the size
  // check.
  void ended(const PrintOutcome& outcome) override { outcomes.push_back(outcome); }

  bool deliveryFails = false;
  QStringList described, warnings;
  std::vector<PrintOutcome> outcomes;
};

// Takes the place of a message box in the pass environment: a message is stored and the run goes
// on without waiting for a person.
class NoMessagesShown final : public MessageSink {
 public:
  void showMessage(const QString& text, const Place&) override { shown << text; }
  QStringList shown;
};

}  // namespace

class PrintRunTest : public QObject {
  Q_OBJECT

 private:
  // One folder serves every row under fixed file names, which is why outcomes() removes what an
  // earlier row may have left.
  ScriptFolder scripts_;

 private slots:
  // How the printer stands: "pdf" a PDF asked for, "fallback" the PDF beside
  // the script, "no default" printers of which none is the default.
  void outcomes_data() {
    // Each row streams its values in the order of these columns, and QFETCH must repeat their
    // names and types exactly, so a new column means touching every row.
    QTest::addColumn<QByteArray>("script");  // empty: forty rows, three pages
    QTest::addColumn<QString>("printer");
    QTest::addColumn<int>("page");  // 0: every page
    QTest::addColumn<bool>("deliveryFails");
    QTest::addColumn<PrintOutcome::Kind>("kind");
    QTest::addColumn<ExitStatus>("status");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("scriptKept");  // with -d
    QTest::addColumn<QString>("failure");

    using K = PrintOutcome::Kind;
    QTest::newRow("printed, the script deleted")
        << QByteArray() << "pdf" << 0 << false << K::Printed << ExitStatus::Done << 3 << false << QString();
    // The count is of pages sent, not the page number asked for: page 2 of three gives 1.
    QTest::newRow("one page") << QByteArray() << "pdf" << 2 << false << K::Printed << ExitStatus::Done << 1 << false
                              << QString();
    // Page 9 lies past the three the script makes. That is no failure with a reason, so the
    // failure text stays empty, yet the script is kept.
    QTest::newRow("no such page") << QByteArray() << "pdf" << 9 << false << K::NothingSent << ExitStatus::ReportFailed
                                  << 0 << true << QString();
    QTest::newRow("no BeginReport") << QByteArray("BeginCell\nEndCell\n") << "pdf" << 0 << false << K::NothingSent
                                    << ExitStatus::ReportFailed << 0 << true << QString();
    // The bad height stands on the third line of this script, and the check of place.line below
    // relies on that.
    QTest::newRow("a failing line") << QByteArray("BeginReport\nBeginCell\nHeight 1x\nEndCell\n") << "pdf" << 0 << false
                                    << K::Failed << ExitStatus::ReportFailed << 0 << true
                                    << "'1x' is not a valid integer value";
    // A failed delivery counts as 0 pages even though the script itself is good, and -d must leave
    // the script alone.
    QTest::newRow("delivery fails") << QByteArray() << "pdf" << 0 << true << K::Failed << ExitStatus::ReportFailed << 0
                                    << true << "no way out";
    // All three pages are written, but to a file and not to paper, so -d does not take the script.
    QTest::newRow("the PDF beside the script keeps it") << QByteArray() << "fallback" << 0 << false << K::FallbackPdf
                                                        << ExitStatus::FallbackPdf << 3 << true << QString();
    QTest::newRow("no default printer") << QByteArray() << "no default" << 0 << false << K::NoPrinter
                                        << ExitStatus::BadCommandLine << 0 << true << QString();
  }
  void outcomes() {
    QFETCH(QByteArray, script);
    QFETCH(QString, printer);
    QFETCH(int, page);
    QFETCH(bool, deliveryFails);
    QFETCH(PrintOutcome::Kind, kind);
    QFETCH(ExitStatus, status);
    QFETCH(int, pages);
    QFETCH(bool, scriptKept);
    QFETCH(QString, failure);

    Job job;
    job.script.path = script.isEmpty() ? scripts_.fortyRows() : scripts_.write(QStringLiteral("run.txt"), script);
    // The script printed here is a copy: -d may take it.
    const QString copy = scripts_.path(QStringLiteral("copy.txt"));
    // QFile::copy refuses to overwrite, so a copy kept by an earlier row would make the next one
    // fail.
    QFile::remove(copy);
    QVERIFY(QFile::copy(job.script.path, copy));
    job.script.path = copy;
    job.printNow = true;
    job.deleteAfterPrint = true;
    job.verbose = true;
    // Left unset for 0, which is how the job asks for all pages.
    if (page > 0) job.page = page;
    const QString pdf = scripts_.path(QStringLiteral("run.pdf"));
    QFile::remove(pdf);
    auto target = std::make_unique<FileTargetPrinter>(FileTargetPrinter::Kind::Pdf, pdf);
    // Only the branch taken is evaluated, so the target is moved once. The last two choices both
    // pass true and differ only in the list of printer names, which is what turns a fallback into
    // "no default".
    ChosenPrinter choice = printer == QLatin1String("pdf") ? ChosenPrinter(std::move(target))
                           : printer == QLatin1String("fallback")
                               ? ChosenPrinter(std::move(target), /*fallback=*/true)
                               : ChosenPrinter(std::move(target), true, {QStringLiteral("A"), QStringLiteral("B")});

    // These four are declared ahead of the report that is built on them, so they are destroyed
    // after it.
    DiskFiles files;
    QtBitmapLoader bitmaps;
    NoMessagesShown messages;
    ScratchCanvas scratch;
    Report report(ScriptSource{}, choice.printer(), PassEnvironment{files, bitmaps, messages}, scratch);
    RecordingFront front;
    front.deliveryFails = deliveryFails;
    const PrintOutcome outcome = runPrint(job, choice, report, front);

    QCOMPARE(outcome.kind, kind);
    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.pages, pages);
    QCOMPARE(outcome.failure, failure);
    // Exactly one outcome may reach the front; the kind it was told must also match the one
    // returned.
    QCOMPARE(front.outcomes.size(), std::size_t{1});
    QCOMPARE(front.outcomes.front().kind, kind);
    QCOMPARE(QFile::exists(copy), scriptKept);
    // Nothing is described or printed for a print refused before it began.
    QCOMPARE(front.described.isEmpty(), kind == PrintOutcome::Kind::NoPrinter);
    // Only a failure in the script has a line to point at, so the delivery row is left out.
    if (kind == PrintOutcome::Kind::Failed && !deliveryFails) QCOMPARE(outcome.place.line, 3);
    if (kind == PrintOutcome::Kind::NoPrinter) {
      // The extra parentheses keep the commas inside the braces from splitting the macro's
      // arguments.
      QCOMPARE(outcome.printersHere, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    }
    if (kind == PrintOutcome::Kind::FallbackPdf) {
      // The name follows the script that was printed, copy.txt to copy.pdf, and not run.pdf, which
      // the target was given.
      QCOMPARE(outcome.fallbackPdf, scripts_.path(QStringLiteral("copy.pdf")));
      QVERIFY(QFile::exists(outcome.fallbackPdf));
    }
  }
};

QTEST_MAIN(PrintRunTest)
#include "print_run_test.moc"
