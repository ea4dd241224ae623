// The main window and its commands, in-process on the offscreen platform,
// with a person's answers given by fake dialogs and a PDF file as the printer.
#include "app/main_window.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintEngine>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <deque>
#include <functional>

#include "app/preview_window.h"
#include "app/printer_choice.h"
#include "app/progress_dialog.h"
#include "qt/file_target.h"

using namespace cellprint;

namespace {

class FakeDialogs final : public DesktopDialogs {
 public:
  std::optional<QString> chooseFile(QWidget*, const QString& folder) override {
    foldersOffered << folder;
    if (fileAnswers.empty()) return std::nullopt;
    const auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }
  bool choosePrinter(QWidget*, QPrinter& printer) override {
    printer.setCopyCount(5);  // a person asks for five copies
    if (printerChoices) printerChoices(printer);
    ++printerDialogs;
    return confirmPrinter;
  }
  void showMessage(QWidget*, const QString& text) override { messages << text; }

  std::deque<std::optional<QString>> fileAnswers;
  QStringList foldersOffered;
  bool confirmPrinter = true;
  std::function<void(QPrinter&)> printerChoices;  // what else the person chooses in the printer dialog
  int printerDialogs = 0;
  QStringList messages;
};

// The preview window without its modal wait: what it would show is kept.
class RecordingPreviewWindow final : public PreviewWindow {
 public:
  void waitUntilClosed() override {
    ++shown;
    clientSize = size();
    position = pos();
    imageShown = holdsImage();
    if (holdsImage()) imageSize = findChild<QLabel*>()->pixmap().size();
  }
  int shown = 0;
  QSize clientSize, imageSize;
  QPoint position;
  bool imageShown = false;
};

CommandLine commandLine(const QStringList& words) { return parseCommandLine(words).line; }

// A PDF file as the program-wide printer, counting the pages it was given.
class CountingPdf final : public FileTargetPrinter {
 public:
  explicit CountingPdf(const QString& path) : FileTargetPrinter(Kind::Pdf, path) {}
  void beginDoc() override {
    FileTargetPrinter::beginDoc();
    pages = 1;
  }
  void newPage() override {
    FileTargetPrinter::newPage();
    ++pages;
  }
  int pages = 0;
};

// The main window on a PDF printer of its own, as a test makes it.
struct WindowOnPdf {
  explicit WindowOnPdf(const QString& pdf, DesktopDialogs& dialogs)
      : pdfPrinter(new CountingPdf(pdf)),
        printers(std::unique_ptr<FileTargetPrinter>(pdfPrinter)),
        window(printers, dialogs) {}
  Printer& printer() { return printers.printer(); }
  CountingPdf* pdfPrinter;
  PrinterChoice printers;
  MainWindow window;
};

// A widget of the window by its object name.
template <typename Widget>
Widget* part(QWidget& window, const char* name) {
  auto* widget = window.findChild<Widget*>(QLatin1String(name));
  if (widget == nullptr) qFatal("the window has no %s", name);
  return widget;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  // Forty rows of 20 mm: 3 pages portrait and 4 landscape on A4 at 600 dpi.
  QString fortyRows() {
    const QString path = dir_.filePath(QStringLiteral("forty.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("BeginReport\n");
    for (int i = 0; i < 40; ++i) file.write("BeginCell\nWidth 50\nHeight 20\nShowFrame\nNextString\nEndCell\n");
    return path;
  }
  QString writeScript(const QString& name, const QByteArray& text) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
    return path;
  }

 private slots:
  void freshStartShowsTheDesignedWindow() {
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("out.pdf")), dialogs);
    MainWindow& form = pdf.window;
    QCOMPARE(form.startUp(commandLine({})), MainWindow::StartUp::OpenWindow);
    QCOMPARE(form.windowTitle(), QStringLiteral("Печать"));
    QCOMPARE(form.size(), QSize(414, 253));
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), QStringLiteral("0"));
    QCOMPARE(part<QLineEdit>(form, "pageField")->text(), QStringLiteral("1"));
    QCOMPARE(part<QLabel>(form, "pageFieldTitle")->text(), QStringLiteral("Номер  стр."));
    QVERIFY(!part<QCheckBox>(form, "landscapeBox")->isChecked());
    QVERIFY(dialogs.messages.isEmpty());
    const struct {
      QWidget* control;
      QRect rect;
      QString caption;
    } layout[] = {
        {part<QPushButton>(form, "choosePrinterButton"), {8, 8, 241, 41}, QStringLiteral("Выбор принтера")},
        {part<QPushButton>(form, "chooseScriptButton"), {264, 8, 113, 41}, QStringLiteral("Задать файл")},
        {part<QPushButton>(form, "previewButton"), {8, 88, 129, 49}, QStringLiteral("Просмотр")},
        {part<QPushButton>(form, "printPageButton"), {240, 88, 137, 49}, QStringLiteral("Печать одной стр.")},
        {part<QPushButton>(form, "printAllButton"), {8, 144, 369, 57}, QStringLiteral("Печатать все страницы")},
        {part<QPushButton>(form, "aboutButton"), {344, 208, 17, 17}, QStringLiteral("?")},
        {part<QCheckBox>(form, "landscapeBox"), {8, 208, 209, 25}, QStringLiteral("Альбом (Горизонт.ориент.)")},
        {part<QLineEdit>(form, "pageField"), {144, 88, 81, 24}, QString()},
        {part<QStatusBar>(form, "statusBar"), {0, 234, 414, 19}, QString()},
    };
    for (const auto& c : layout) {
      QCOMPARE(c.control->geometry(), c.rect);
      if (auto* b = qobject_cast<QAbstractButton*>(c.control)) QCOMPARE(b->text(), c.caption);
    }
    QCOMPARE(part<QLabel>(form, "pageCountTitle")->pos(), QPoint(8, 56));
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->pos(), QPoint(88, 56));
    QCOMPARE(part<QLineEdit>(form, "pageField")->palette().color(QPalette::Base), QColor(255, 251, 240));
    // Tab order from the print-all button, which has the focus when the window opens.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(QApplication::focusWidget(), part<QPushButton>(form, "printAllButton"));
    const QWidget* expected[] = {part<QLineEdit>(form, "pageField"),
                                 part<QPushButton>(form, "printPageButton"),
                                 part<QPushButton>(form, "choosePrinterButton"),
                                 part<QCheckBox>(form, "landscapeBox"),
                                 part<QPushButton>(form, "previewButton"),
                                 part<QPushButton>(form, "chooseScriptButton"),
                                 part<QPushButton>(form, "aboutButton")};
    QWidget* w = part<QPushButton>(form, "printAllButton");
    for (const QWidget* next : expected) {
      w = w->nextInFocusChain();
      while (!w->isVisible() || w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
      QCOMPARE(w, next);
    }
  }

  void commandsWithoutAFileSaySo() {
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("out.pdf")), dialogs);
    MainWindow& form = pdf.window;
    RecordingPreviewWindow previewWindow;
    form.setPreviewWindow(&previewWindow);
    form.startUp(commandLine({}));
    form.printAll();
    form.printPage();
    form.previewPage();
    QCOMPARE(dialogs.messages, QStringList({QStringLiteral("Не задан файл"), QStringLiteral("Не задан файл"),
                                            QStringLiteral("Не задан файл")}));
    QCOMPARE(previewWindow.shown, 0);
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("out.pdf"))));
    dialogs.messages.clear();
    part<QCheckBox>(form, "landscapeBox")->click();  // the orientation changes all the same
    QCOMPARE(dialogs.messages, QStringList({QStringLiteral("Пока не задан файл")}));
    QCOMPARE(pdf.printer().orientation(), Orientation::Landscape);
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), QStringLiteral("0"));
  }

  void openFileCountsAndCancelKeepsIt() {
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("out.pdf")), dialogs);
    MainWindow& form = pdf.window;
    form.startUp(commandLine({}));
    const QString script = fortyRows();
    dialogs.fileAnswers = {script, std::nullopt};
    form.chooseScript();
    QCOMPARE(form.scriptPath(), script);
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), QStringLiteral("3"));
    QCOMPARE(dialogs.foldersOffered.first(), QDir::homePath());
    form.chooseScript();  // cancelled
    QCOMPARE(form.scriptPath(), script);
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), QStringLiteral("3"));
    QVERIFY(dialogs.messages.isEmpty());
  }

  void tickingAndUntickingCountsTwice() {
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("out.pdf")), dialogs);
    MainWindow& form = pdf.window;
    form.startUp(commandLine({QStringLiteral("-f"), fortyRows()}));
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), QStringLiteral("3"));
    part<QCheckBox>(form, "landscapeBox")->click();
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), QStringLiteral("4"));
    QCOMPARE(pdf.printer().orientation(), Orientation::Landscape);
    part<QCheckBox>(form, "landscapeBox")->click();
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), QStringLiteral("3"));
    QCOMPARE(pdf.printer().orientation(), Orientation::Portrait);
  }

  void printerDialogAlwaysEndsWithTheCopiesNote() {
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("out.pdf")), dialogs);
    MainWindow& form = pdf.window;
    form.startUp(commandLine({}));
    for (bool confirm : {true, false}) {
      dialogs.confirmPrinter = confirm;
      dialogs.messages.clear();
      form.choosePrinter();
      QCOMPARE(dialogs.messages, QStringList({MainWindow::copiesText()}));
    }
    QCOMPARE(dialogs.printerDialogs, 2);
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), QStringLiteral("0"));  // no count
  }

  // On a printer of the test print system (tests/print/cups_env.sh): what the
  // printer dialog chooses is what the next pass lays pages out for.
  void printerDialogChoicesLayThePagesOut() {
    auto queue = QtPrinter::named(QStringLiteral("cellprint-pcl"));
    if (!queue) QSKIP("needs the queue cellprint-pcl of the test print system");
    PrinterChoice printers(std::move(queue));
    FakeDialogs dialogs;
    MainWindow form(printers, dialogs);
    form.startUp(commandLine({QStringLiteral("-f"), fortyRows()}));
    QCOMPARE(printers.printer().pixelsPerInchY(), 300);
    dialogs.printerChoices = [](QPrinter& printer) {
      // The dialog's advanced page sets the PPD's Resolution among the job's options.
      printer.printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00),
                                         QStringList{QStringLiteral("Resolution"), QStringLiteral("600dpi")});
      printer.setPageSize(QPageSize(QPageSize::A5));
    };
    form.choosePrinter();
    QCOMPARE(printers.printer().pixelsPerInchY(), 600);
    QCOMPARE(printers.queue()->paperName(), QStringLiteral("A5"));
    QCOMPARE(printers.queue()->qprinter().copyCount(), 1);
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), QStringLiteral("3"));  // no count
    // 20 mm rows are 472 pixels at 600 dpi: 10 on the 4958 of A5 less 200 of margins.
    part<QCheckBox>(form, "landscapeBox")->click();
    part<QCheckBox>(form, "landscapeBox")->click();
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), QStringLiteral("4"));
  }

  void aboutNoteIsOneLineWithTheVersion() {
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("out.pdf")), dialogs);
    MainWindow& form = pdf.window;
    form.showAbout();
    form.showAbout();
    QCOMPARE(dialogs.messages.size(), 2);
    QCOMPARE(dialogs.messages[0], dialogs.messages[1]);
    QVERIFY(dialogs.messages[0].contains(QStringLiteral("версия 2.1")));
    QVERIFY(!dialogs.messages[0].contains(QLatin1Char('\n')));
  }

  void startUpReadsTheOptions_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("fileNamed");
    const QString F = QStringLiteral("FORTY");
    QTest::newRow("-o L before -f") << QStringList{"-o", "L", "-f", F}
                                    << QStringList{QStringLiteral("Пока не задан файл")} << "4" << true << true;
    QTest::newRow("-o L after -f") << QStringList{"-f", F, "-o", "l"} << QStringList{} << "4" << true << true;
    QTest::newRow("-o P alone") << QStringList{"-o", "P"} << QStringList{} << "0" << false << false;
    QTest::newRow("two -f: the second") << QStringList{"-f", "missing.txt", "-f", F} << QStringList{} << "3" << false
                                        << true;
    QTest::newRow("-f last clears the name")
        << QStringList{"-f", F, "-p", "-f"} << QStringList{} << "0" << false << false;
  }
  void startUpReadsTheOptions() {
    QFETCH(QStringList, words);
    QFETCH(QStringList, messages);
    QFETCH(QString, label);
    QFETCH(bool, ticked);
    QFETCH(bool, fileNamed);
    const QString script = fortyRows();
    words.replaceInStrings(QStringLiteral("FORTY"), script);
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("out.pdf")), dialogs);
    MainWindow& form = pdf.window;
    QCOMPARE(form.startUp(commandLine(words)), MainWindow::StartUp::OpenWindow);
    QCOMPARE(dialogs.messages, messages);
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), label);
    QCOMPARE(part<QCheckBox>(form, "landscapeBox")->isChecked(), ticked);
    QCOMPARE(pdf.printer().orientation(), ticked ? Orientation::Landscape : Orientation::Portrait);
    QCOMPARE(form.scriptPath().isEmpty(), !fileNamed);
    QCOMPARE(form.exitStatus(), ExitStatus::Done);
  }

  void unattendedPrintEndsTheApplication() {
    const QString script = fortyRows();
    const QString pdfPath = dir_.filePath(QStringLiteral("printed.pdf"));
    FakeDialogs dialogs;
    WindowOnPdf pdf(pdfPath, dialogs);
    MainWindow& form = pdf.window;
    // "-f -p": the value of -f is also read as an option in its own turn.
    QCOMPARE(form.startUp(commandLine({"-o", "L", "-f", script, "-p", "-d"})), MainWindow::StartUp::Quit);
    QCOMPARE(form.exitStatus(), ExitStatus::Done);
    QVERIFY(QFile::exists(pdfPath));
    QVERIFY(!QFile::exists(script));
    QCOMPARE(dialogs.messages, QStringList({QStringLiteral("Пока не задан файл")}));
  }

  void unattendedPrintOfOnePage() {
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("one.pdf")), dialogs);
    QCOMPARE(pdf.window.startUp(commandLine({"-f", fortyRows(), "-p", "--page", "2"})), MainWindow::StartUp::Quit);
    QCOMPARE(pdf.window.exitStatus(), ExitStatus::Done);
    QCOMPARE(pdf.pdfPrinter->pages, 1);
  }

  void failedUnattendedPrintKeepsWindowAndScript() {
    const QString script = writeScript(QStringLiteral("bad.txt"), "BeginReport\nBeginCell\nHeight 1x\nEndCell\n");
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("bad.pdf")), dialogs);
    MainWindow& form = pdf.window;
    QCOMPARE(form.startUp(commandLine({"-f", script, "-p", "-d"})), MainWindow::StartUp::OpenWindow);
    QCOMPARE(form.exitStatus(), ExitStatus::ReportFailed);
    QVERIFY(QFile::exists(script));
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].endsWith(QStringLiteral("bad.txt:3: '1x' is not a valid integer value")));
  }

  void previewShowsOnlyItsOwnPage() {
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("out.pdf")), dialogs);
    MainWindow& form = pdf.window;
    RecordingPreviewWindow previewWindow;
    form.setPreviewWindow(&previewWindow);
    form.startUp(commandLine({"-f", fortyRows()}));
    part<QLineEdit>(form, "pageField")->setText(QStringLiteral("2"));
    form.previewPage();
    QCOMPARE(previewWindow.shown, 1);
    QVERIFY(previewWindow.imageShown);
    // A4 at 600 dpi is 8 x 11 whole inches: 768 x 1056 at 96 dpi.
    QCOMPARE(previewWindow.imageSize, QSize(877, 1173));
    QCOMPARE(previewWindow.clientSize, QSize(877, 704));
    QCOMPARE(previewWindow.position, QPoint(0, 0));
    QVERIFY(!previewWindow.holdsImage());  // dropped when the window closed
    part<QLineEdit>(form, "pageField")->setText(QStringLiteral("9"));
    form.previewPage();
    QCOMPARE(previewWindow.shown, 1);  // a page the report lacks shows nothing
    part<QLineEdit>(form, "pageField")->setText(QStringLiteral("two"));
    form.previewPage();
    QCOMPARE(dialogs.messages, QStringList({QStringLiteral("'two' is not a valid integer value")}));
  }

  void printOnePageAndAll() {
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("pages.pdf")), dialogs);
    MainWindow& form = pdf.window;
    form.startUp(commandLine({"-f", fortyRows()}));
    part<QLineEdit>(form, "pageField")->setText(QStringLiteral("3"));
    form.printPage();
    QCOMPARE(pdf.pdfPrinter->pages, 1);
    form.printAll();
    QCOMPARE(pdf.pdfPrinter->pages, 3);
    QVERIFY(dialogs.messages.isEmpty());
  }

  void longPrintShowsProgressAndCancels() {
    QWidget window;
    ProgressDialogProgress progress(&window, 0);  // shown from the first page here
    QVERIFY(!progress.dialog().isVisible());
    QVERIFY(progress.pageBegun(1));
    QVERIFY(progress.dialog().isVisible());
    QCOMPARE(progress.dialog().labelText(), QStringLiteral("Печатается страница 1"));
    progress.dialog().cancel();
    QVERIFY(!progress.pageBegun(2));

    ProgressDialogProgress quick(&window);  // a print shorter than a second shows nothing
    QVERIFY(quick.pageBegun(1));
    QVERIFY(!quick.dialog().isVisible());
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
