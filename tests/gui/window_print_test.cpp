// Printing from the main window: one page or all, the outcome in the status
// bar, the progress dialog, the PDF beside the script when there is no
// printer, and, on the test print system's queues, the printer dialog's
// choices and the job followed in the status bar.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintEngine>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include "app/job_status_watch.h"
#include "app/progress_dialog.h"
#include "window_fixture.h"

using namespace cellprint;
using namespace cellprint::test_support;

class WindowPrintTest : public QObject {
  Q_OBJECT

 private:
  ScriptFolder scripts_;

 private slots:
  void printOnePageAndAll() {
    WindowFixture fixture(scripts_.path(QStringLiteral("pages.pdf")));
    MainWindow& window = fixture.window;
    fixture.startUp({"-f", scripts_.fortyRows()});
    part<QLineEdit>(window, "pageField")->setText(QStringLiteral("3"));
    window.printPage();
    QCOMPARE(fixture.target->pages, 1);
    window.printAll();
    QCOMPARE(fixture.target->pages, 3);
    QVERIFY(fixture.dialogs.messages.isEmpty());
  }

  void printOutcomeInTheStatusBar_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("page");  // 0: print-all
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("status");
    // Two rows of 200 mm: two pages.
    const QByteArray rows = "BeginReport\nBeginCell\nHeight 200\nNextString\nEndCell\nBeginCell\nHeight 200\nEndCell\n";
    QTest::newRow("all pages") << rows << 0 << false << "Отправлено страниц: 2";
    QTest::newRow("one page") << rows << 2 << false << "Отправлено страниц: 1";
    QTest::newRow("a page the report lacks") << rows << 9 << false << "Ничего не отправлено: в отчёте нет страницы 9";
    QTest::newRow("no report in the script")
        << QByteArray("BeginCell\nEndCell\n") << 0 << false << "Ничего не отправлено: в файле нет BeginReport";
    QTest::newRow("cancelled") << rows << 0 << true << "Печать отменена";
    QTest::newRow("failed") << QByteArray("BeginReport\nBeginCell\nHeight 1x\nEndCell\n") << 0 << false
                            << "status.txt:3: '1x' is not a valid integer value";
  }
  void printOutcomeInTheStatusBar() {
    QFETCH(QByteArray, script);
    QFETCH(int, page);
    QFETCH(bool, cancel);
    QFETCH(QString, status);
    WindowFixture fixture(scripts_.path(QStringLiteral("status.pdf")));
    MainWindow& window = fixture.window;
    fixture.startUp({"-f", scripts_.write(QStringLiteral("status.txt"), script)});
    if (cancel) {
      fixture.target->onPage = [&](int) { window.findChild<QProgressDialog*>()->cancel(); };
    }
    part<QLineEdit>(window, "pageField")->setText(QString::number(page));
    if (page > 0) {
      window.printPage();
    } else {
      window.printAll();
    }
    QVERIFY2(part<QStatusBar>(window, "statusBar")->currentMessage().endsWith(status),
             qPrintable(part<QStatusBar>(window, "statusBar")->currentMessage()));
  }

  void longPrintShowsProgressAndCancels() {
    QWidget window;
    PrintProgressDialog progress(&window, {}, 0);  // shown from the first page here
    QVERIFY(!progress.dialog().isVisible());
    QVERIFY(progress.pageBegun(1));
    QVERIFY(progress.dialog().isVisible());
    QCOMPARE(progress.dialog().labelText(), QStringLiteral("Печатается страница 1"));
    progress.dialog().cancel();
    QVERIFY(!progress.pageBegun(2));
    QVERIFY(!progress.dialog().isVisible());  // a cancelled print does not show it again

    PrintProgressDialog quick(&window);  // a print shorter than a second shows nothing
    QVERIFY(quick.pageBegun(1));
    QVERIFY(!quick.dialog().isVisible());
  }

  // 0 in pageCount or onlyPage: none. A bar of maximum 0 is the busy bar.
  void progressSaysHowFar_data() {
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("onlyPage");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("barMaximum");
    QTest::addColumn<int>("barValue");
    QTest::newRow("all, first of a count") << 3 << 0 << 1 << "Печатается страница 1 из 3" << 3 << 0;
    QTest::newRow("all, last of a count") << 3 << 0 << 3 << "Печатается страница 3 из 3" << 3 << 2;
    QTest::newRow("all, no count") << 0 << 0 << 2 << "Печатается страница 2" << 0 << 0;
    QTest::newRow("all, past the count") << 3 << 0 << 4 << "Печатается страница 4" << 0 << 0;
    QTest::newRow("one page, walking to it")
        << 3 << 3 << 1 << "Подготовка к печати страницы 3: просмотр страницы 1" << 3 << 0;
    QTest::newRow("one page, on it") << 3 << 3 << 3 << "Печатается страница 3 из 3" << 3 << 2;
    QTest::newRow("one page, no count") << 0 << 2 << 2 << "Печатается страница 2" << 2 << 1;
  }
  void progressSaysHowFar() {
    QFETCH(int, pageCount);
    QFETCH(int, onlyPage);
    QFETCH(int, page);
    QFETCH(QString, label);
    QFETCH(int, barMaximum);
    QFETCH(int, barValue);
    QWidget window;
    ProgressPlan plan;
    if (pageCount > 0) plan.pageCount = pageCount;
    if (onlyPage > 0) plan.onlyPage = onlyPage;
    PrintProgressDialog progress(&window, plan, 0);
    QVERIFY(progress.pageBegun(page));
    QCOMPARE(progress.dialog().labelText(), label);
    const auto* bar = progress.dialog().findChild<QProgressBar*>();
    QVERIFY(bar != nullptr);
    QCOMPARE(bar->maximum(), barMaximum);
    if (barMaximum > 0) QCOMPARE(bar->value(), barValue);
  }

  // The window's progress knows the count: on a 3-page report, the dialog
  // says "2 из 3" while the second page prints.
  void windowPrintProgressKnowsTheCount() {
    WindowFixture fixture(scripts_.path(QStringLiteral("progress.pdf")));
    MainWindow& window = fixture.window;
    fixture.startUp({"-f", scripts_.fortyRows()});
    window.setProgressDelay(0);
    QStringList labels;
    fixture.target->onPage = [&](int) {
      // The page begun is told after the printer's new page: this is the last one's.
      if (auto* dialog = window.findChild<QProgressDialog*>(); dialog && dialog->isVisible()) {
        labels << dialog->labelText();
      }
    };
    window.printAll();
    QCOMPARE(labels,
             QStringList({QStringLiteral("Печатается страница 1 из 3"), QStringLiteral("Печатается страница 2 из 3")}));
  }

  // With no printer, the PDF beside the script is claimed only when a job
  // wrote it; a print that sent nothing says why in a message box, and at
  // start-up it is a failure that keeps the window open.
  void fallbackPdfIsClaimedOnlyWhenWritten_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("page");             // 0: all pages
    QTest::addColumn<QString>("nothingSent");  // empty: pages were written
    const QByteArray report =
        "BeginReport\nBeginCell\nHeight 200\nNextString\nEndCell\nBeginCell\nHeight 200\nEndCell\n";
    const QByteArray noReport = "BeginCell\nHeight 200\nEndCell\n";
    for (const char* command : {"start-up -p", "button"}) {
      QTest::addRow("%s, all pages", command) << command << report << 0 << QString();
      QTest::addRow("%s, one page", command) << command << report << 2 << QString();
      QTest::addRow("%s, no BeginReport", command)
          << command << noReport << 0 << QStringLiteral("Ничего не отправлено: в файле нет BeginReport");
      QTest::addRow("%s, a page the report lacks", command)
          << command << report << 5 << QStringLiteral("Ничего не отправлено: в отчёте нет страницы 5");
    }
  }
  void fallbackPdfIsClaimedOnlyWhenWritten() {
    QFETCH(QString, command);
    QFETCH(QByteArray, script);
    QFETCH(int, page);
    QFETCH(QString, nothingSent);
    const bool written = nothingSent.isEmpty();
    const QString path = scripts_.write(QStringLiteral("fallback.txt"), script);
    const QString pdfPath = scripts_.path(QStringLiteral("fallback.pdf"));
    QFile::remove(pdfPath);
    WindowFixture fixture(
        ChosenPrinter(std::make_unique<FileTargetPrinter>(FileTargetPrinter::Kind::Pdf, QString()), true));
    MainWindow& window = fixture.window;
    if (command == QLatin1String("start-up -p")) {
      QStringList words{"-f", path, "-p"};
      if (page > 0) words << "--page" << QString::number(page);
      const WindowStartUp startUp = fixture.startUp(words);
      QCOMPARE(startUp.openWindow, !written);
      QCOMPARE(startUp.status, written ? ExitStatus::FallbackPdf : ExitStatus::ReportFailed);
    } else {
      fixture.startUp({"-f", path});
      part<QLineEdit>(window, "pageField")->setText(QString::number(page));
      if (page > 0) {
        part<QPushButton>(window, "printPageButton")->click();
      } else {
        part<QPushButton>(window, "printAllButton")->click();
      }
    }
    QCOMPARE(QFile::exists(pdfPath), written);
    const QStringList claim{QStringLiteral("Принтер не найден; отчёт записан в файл %1").arg(pdfPath)};
    QCOMPARE(fixture.dialogs.messages, written ? claim : QStringList{nothingSent});
  }

  // What the status bar says of a job in each state the print system answers.
  void jobStatusTexts_data() {
    QTest::addColumn<int>("phase");  // CupsJobState::Phase; -1: no answer
    QTest::addColumn<QString>("printerMessage");
    QTest::addColumn<QString>("printerStopped");
    QTest::addColumn<QString>("text");
    using Phase = CupsJobState::Phase;
    QTest::newRow("waiting") << int(Phase::Pending) << QString() << QString() << "Задание Q-7 ждёт в очереди";
    QTest::newRow("waiting on a stopped printer") << int(Phase::Pending) << QString() << QStringLiteral("Paused")
                                                  << "Задание Q-7 ждёт в очереди: printer stopped: Paused";
    QTest::newRow("printing") << int(Phase::Processing) << QString() << QString() << "Задание Q-7 печатается";
    QTest::newRow("printed") << int(Phase::Completed) << QString() << QString() << "Задание Q-7 напечатано";
    QTest::newRow("aborted") << int(Phase::Aborted) << QStringLiteral("paper jam") << QString()
                             << "Задание Q-7 прервано принтером: paper jam";
    QTest::newRow("cancelled") << int(Phase::Canceled) << QString() << QString() << "Задание Q-7 отменено";
    QTest::newRow("no answer") << -1 << QString() << QString() << "Задание Q-7: сервер печати не отвечает";
  }
  void jobStatusTexts() {
    QFETCH(int, phase);
    QFETCH(QString, printerMessage);
    QFETCH(QString, printerStopped);
    QFETCH(QString, text);
    CupsJobAnswer answer;
    if (phase >= 0) {
      CupsJobState state;
      state.phase = CupsJobState::Phase(phase);
      state.printerMessage = printerMessage;
      state.printerStopped = printerStopped;
      answer.state = state;
    }
    const CupsJobTicket job{CupsDestination::queue(QStringLiteral("Q")), 7};
    QCOMPARE(jobStatusText(job, answer), text);
  }

  // On a printer of the test print system (tests/cups_jobs/cups_env.sh): what the
  // printer dialog chooses is what the next pass lays pages out for.
  void printerDialogChoicesLayThePagesOut() {
    auto queue = CupsQueuePrinter::named(QStringLiteral("cellprint-pcl"));
    if (!queue) QSKIP("needs the queue cellprint-pcl of the test print system");
    WindowFixture fixture{ChosenPrinter(std::move(queue))};
    MainWindow& window = fixture.window;
    ChosenPrinter& choice = fixture.choice;
    fixture.startUp({QStringLiteral("-f"), scripts_.fortyRows()});
    QCOMPARE(choice.printer().pixelsPerInchY(), 300);
    fixture.dialogs.printerChoices = [](QPrinter& printer) {
      // The dialog's advanced page sets the PPD's Resolution among the job's options.
      printer.printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00),
                                         QStringList{QStringLiteral("Resolution"), QStringLiteral("600dpi")});
      printer.setPageSize(QPageSize(QPageSize::A5));
    };
    window.choosePrinter();
    QCOMPARE(choice.printer().pixelsPerInchY(), 600);
    QCOMPARE(choice.queue()->paperName(), QStringLiteral("A5"));
    QCOMPARE(choice.queue()->qprinter().copyCount(), 1);
    QCOMPARE(part<QLabel>(window, "pageCountLabel")->text(), QStringLiteral("3"));  // no count
    // 20 mm rows are 472 pixels at 600 dpi: 10 on the 4958 of A5 less 200 of margins.
    part<QCheckBox>(window, "landscapeBox")->click();
    part<QCheckBox>(window, "landscapeBox")->click();
    QCOMPARE(part<QLabel>(window, "pageCountLabel")->text(), QStringLiteral("4"));
  }

  // Printers of the test print system, none of them the default: the window
  // says so in its status bar, start-up's -p prints nothing (no PDF beside
  // the script) and ends with status 2, the print command says the same,
  // and the printer picked in the printer dialog becomes the one printed on.
  void printersWithoutDefaultArePickedInTheWindow() {
    if (!CupsQueuePrinter::named(QStringLiteral("cellprint-pcl"))) {
      QSKIP("needs the queue cellprint-pcl of the test print system");
    }
    const QStringList printers{QStringLiteral("cellprint-pcl"), QStringLiteral("cellprint-pdf")};
    const QString pdfPath = scripts_.path(QStringLiteral("forty.pdf"));  // the PDF beside forty.txt
    QFile::remove(pdfPath);
    WindowFixture fixture{
        ChosenPrinter(std::make_unique<FileTargetPrinter>(FileTargetPrinter::Kind::Pdf, QString()), true, printers)};
    MainWindow& window = fixture.window;
    const QString status = QStringLiteral("Нет принтера по умолчанию; выберите: cellprint-pcl, cellprint-pdf");
    const QString said = QStringLiteral(
        "Нет принтера по умолчанию; принтеры: cellprint-pcl, cellprint-pdf. Выберите принтер кнопкой «Выбор "
        "принтера»");
    QCOMPARE(part<QStatusBar>(window, "statusBar")->currentMessage(), status);
    const WindowStartUp startUp = fixture.startUp({QStringLiteral("-f"), scripts_.fortyRows(), QStringLiteral("-p")});
    QCOMPARE(startUp.openWindow, true);
    QCOMPARE(startUp.status, ExitStatus::BadCommandLine);
    QCOMPARE(fixture.dialogs.messages, QStringList{said});
    part<QPushButton>(window, "printAllButton")->click();
    QCOMPARE(fixture.dialogs.messages, (QStringList{said, said}));
    QCOMPARE(part<QStatusBar>(window, "statusBar")->currentMessage(), status);
    QVERIFY(!QFile::exists(pdfPath));
    // The dialog opens on the first printer and the person confirms it.
    part<QCheckBox>(window, "landscapeBox")->click();
    fixture.dialogs.messages.clear();
    window.choosePrinter();
    QCOMPARE(fixture.dialogs.printerDialogs, 1);
    QVERIFY(fixture.choice.queue() != nullptr);
    QCOMPARE(fixture.choice.queue()->name(), QStringLiteral("cellprint-pcl"));
    QVERIFY(!fixture.choice.fallback() && !fixture.choice.noDefault());
    QCOMPARE(fixture.choice.printer().orientation(), Orientation::Landscape);
    QCOMPARE(fixture.choice.printer().pixelsPerInchY(), 300);
    QCOMPARE(fixture.dialogs.messages, QStringList{MainWindow::copiesText()});
    QCOMPARE(part<QStatusBar>(window, "statusBar")->currentMessage(), QStringLiteral("Принтер: cellprint-pcl"));
  }

  // On the cups-pdf queue of the test print system: after a print the status
  // bar follows the job, without holding up the window, to "напечатано".
  void statusBarFollowsTheJobSent() {
    auto queue = CupsQueuePrinter::named(QStringLiteral("cellprint-pdf"));
    if (!queue) QSKIP("needs the queue cellprint-pdf of the test print system");
    WindowFixture fixture{ChosenPrinter(std::move(queue))};
    MainWindow& window = fixture.window;
    fixture.startUp({QStringLiteral("-f"), scripts_.fortyRows()});
    window.printAll();
    CupsPrinter* printer = fixture.choice.cupsPrinter();
    QVERIFY(printer->lastJob());
    const QString name = printer->lastJob()->name();
    QVERIFY(name.startsWith(QLatin1String("cellprint-pdf-")));
    QTRY_COMPARE_WITH_TIMEOUT(part<QStatusBar>(window, "statusBar")->currentMessage(),
                              QStringLiteral("Задание %1 напечатано").arg(name), 30000);
    QVERIFY(fixture.dialogs.messages.isEmpty());
  }
};

QTEST_MAIN(WindowPrintTest)
#include "window_print_test.moc"
