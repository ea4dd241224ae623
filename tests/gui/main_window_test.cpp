// The main window and its commands, in-process on the offscreen platform,
// with a person's answers given by fake dialogs and a PDF file as the printer.
#include "app/main_window.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintEngine>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <deque>
#include <functional>
#include <map>

#include "app/job_watch.h"
#include "app/preview_window.h"
#include "app/printer_choice.h"
#include "app/progress_dialog.h"
#include "qt/file_target.h"

using namespace cellprint;

namespace {

// Stands in for the person at the three dialogs the window can open. A test queues its answers
// here before a command and reads back afterwards which folders were offered, how often the
// printer dialog came up and which messages were shown. No call waits for input, so a command
// under test runs straight through.
class FakeDialogs final : public DesktopDialogs {
 public:
  std::optional<QString> chooseFile(QWidget*, const QString& folder) override {
    foldersOffered << folder;
    // An empty queue answers like a cancelled dialog, so a test that queues nothing can't hang or
    // pick a file by accident. The folder is noted before this check, so foldersOffered counts
    // cancelled dialogs too, and an empty foldersOffered shows that no file dialog came up.
    if (fileAnswers.empty()) return std::nullopt;
    const auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }
  bool choosePrinter(QWidget*, QPrinter& printer) override {
    // Set before the test's own hook, which may therefore choose another number. The printer is
    // changed even when confirmPrinter is false and the dialog answers no.
    printer.setCopyCount(5);  // a person asks for five copies
    if (printerChoices) printerChoices(printer);
    ++printerDialogs;
    return confirmPrinter;
  }
  void showMessage(QWidget*, const QString& text) override { messages << text; }

  // Taken from the front, one for each file dialog. A nullopt entry is an explicit cancel:
  // {script, nullopt} chooses the script in the first dialog and cancels the second.
  std::deque<std::optional<QString>> fileAnswers;
  QStringList foldersOffered;
  bool confirmPrinter = true;
  std::function<void(QPrinter&)> printerChoices;  // what else the person chooses in the printer dialog
  int printerDialogs = 0;
  QStringList messages;
};

// The preview window without its modal wait: what it would show is kept,
// and a test may act on it (turn pages, zoom, print) while it is up.
class RecordingPreviewWindow final : public PreviewWindow {
 public:
  // Records the window as it was when it opened, before the hook runs. That order matters to
  // previewTurnsPagesInPlace: after its key presses have turned to other pages, caption still
  // reads page 1 of 3.
  void waitUntilClosed() override {
    ++shown;
    clientSize = size();
    position = pos();
    imageShown = holdsImage();
    caption = windowTitle();
    // With no image the previous size stays in place, so imageSize means something only together
    // with imageShown.
    if (holdsImage()) imageSize = shownImage().size();
    if (whileShown) {
      // The hook needs a visible window for its key presses and geometry checks. The window is
      // hidden again before returning, as a modal wait would end with the window closed. Without a
      // hook it is not shown here at all.
      show();
      whileShown(*this);
      hide();
    }
  }
  // Reads the pixmap from the window's label, so tests compare what is on display and not some
  // image held behind it. It needs that label to exist, since the result of findChild is used
  // unchecked.
  QImage shownImage() const { return findChild<QLabel*>()->pixmap().toImage(); }
  QScrollArea* scrollArea() const { return findChild<QScrollArea*>(); }

  std::function<void(RecordingPreviewWindow&)> whileShown;
  int shown = 0;
  QSize clientSize, imageSize;
  QPoint position;
  QString caption;
  bool imageShown = false;
};

CommandLine commandLine(const QStringList& words) { return parseCommandLine(words).line; }

// A file target as the program-wide printer, counting its jobs and pages;
// onPage runs as each page begins, before the walk draws on it.
class CountingPdf final : public FileTargetPrinter {
 public:
  // Tests that leave out kind and dpi get a PDF at the resolution FileTargetPrinter picks for
  // itself. previewPrintsThePageShown asks for PNG at 100 dpi instead, because it compares pages
  // as images.
  explicit CountingPdf(const QString& path, Kind kind = Kind::Pdf, std::optional<int> dpi = {})
      : FileTargetPrinter(kind, path, std::nullopt, dpi) {}
  // The first page begins with the document and not through newPage, so pages restarts at 1 here
  // and the hook runs for page 1. As a result pages describes the latest job only, while jobs adds
  // up over the printer's life.
  void beginDoc() override {
    FileTargetPrinter::beginDoc();
    ++jobs;
    pages = 1;
    if (onPage) onPage(pages);
  }
  // The base class goes first, so the new page is already begun when the hook runs. A hook that
  // closes the window or cancels the print therefore acts in the middle of an open job.
  void newPage() override {
    FileTargetPrinter::newPage();
    ++pages;
    if (onPage) onPage(pages);
  }
  void abortDoc() override {
    // Asked before the base class aborts, because what counts is whether a job was open when the
    // call came. An abort without a job leaves the flag alone. Once set, the flag stays set for
    // later jobs too.
    if (jobOpen()) aborted = true;
    FileTargetPrinter::abortDoc();
  }
  int jobs = 0;
  int pages = 0;
  bool aborted = false;
  std::function<void(int page)> onPage;
};

// The main window on a PDF printer of its own, as a test makes it.
struct WindowOnPdf {
  // The usual form: a fresh PDF target at this path, handed to the constructor below, which takes
  // ownership of it.
  explicit WindowOnPdf(const QString& pdf, DesktopDialogs& dialogs) : WindowOnPdf(new CountingPdf(pdf), dialogs) {}
  // Takes over target, which must come from new and must not be deleted by the caller. The
  // PrinterChoice owns it from here on, and pdfPrinter is only a way for tests to reach its
  // counters and its hook.
  WindowOnPdf(CountingPdf* target, DesktopDialogs& dialogs)
      : pdfPrinter(target), printers(std::unique_ptr<FileTargetPrinter>(pdfPrinter)), window(printers, dialogs) {}
  Printer& printer() { return printers.printer(); }
  // The order of these three members matters. pdfPrinter is set first, because the initialiser of
  // printers reads it. printers comes before window, so the window is built on a living
  // PrinterChoice and is destroyed before it.
  CountingPdf* pdfPrinter;
  PrinterChoice printers;
  MainWindow window;
};

// A URL dragged onto the window as a file manager drags it: whether the
// window takes the drag as it enters, and then its drop.
bool dragOnto(QWidget& window, const QMimeData& data) {
  // The point lies inside the 414 by 253 window. sendEvent delivers the event before it returns,
  // so the acceptance can be read straight away.
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  return enter.isAccepted();
}
// Kept apart from dragOnto so that a test can let the drag enter before a print begins and drop it
// while the print runs.
void dropOnto(QWidget& window, const QMimeData& data) {
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
}
// The drop is sent even when the drag was refused, so a refused URL tests the drop handler as well
// as the drag handler. The mime data lives only for this call, which is enough because both events
// are delivered synchronously.
bool dropOn(QWidget& window, const QUrl& url) {
  QMimeData data;
  data.setUrls({url});
  const bool taken = dragOnto(window, data);
  dropOnto(window, data);
  return taken;
}

// Answers Qt's own open dialog once it is up: types the name into its name
// field and presses Enter. A dialog that refuses the name (with a message
// box, or by staying open) is cancelled, so the wait ends all the same.
class OpenDialogTyping {
 public:
  // Make this before the call that opens the dialog, since that call blocks. The zero timer then
  // fires inside the dialog's own event loop. The timers hold a pointer to this object, so it must
  // outlive the blocking call.
  explicit OpenDialogTyping(QString typed) : typed_(std::move(typed)) {
    QTimer::singleShot(0, [this] { answer(); });
  }
  QString startFolder;
  QStringList nameFilters;
  bool refused = false;

 private:
  // Polls until a file dialog is the active modal widget, then types and presses Enter from within
  // its event loop. Whatever happens to the name, the dialog is closed by the end, so the blocked
  // caller goes on.
  void answer() {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      // Up to 499 further looks, 10 ms apart, which is about five seconds. After that it gives up
      // and leaves startFolder and nameFilters empty, which the caller's comparisons would then
      // show.
      if (++tries_ < 500) QTimer::singleShot(10, [this] { answer(); });
      return;
    }
    // Read before anything is typed, so both describe the dialog as the application opened it.
    startFolder = dialog->directory().absolutePath();
    nameFilters = dialog->nameFilters();
    // This is the object name of the name field in Qt's own widget dialog. A native dialog has no
    // such child, so this helper depends on the Qt dialog being used.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->setText(typed_);
    // Armed before Enter is pressed because a refusal may open a message box whose own event loop
    // holds up keyClick. The timer fires inside that loop and dismisses the box. When no box has
    // come up, the cast gives null and nothing happens.
    QTimer::singleShot(50, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        refused = true;
        box->reject();
      }
    });
    QTest::keyClick(name, Qt::Key_Return);
    // Still visible after Enter means the name was not accepted, with or without a message box.
    // Rejecting here lets chooseFile return in that case as well.
    if (dialog->isVisible()) {
      refused = true;
      dialog->reject();
    }
  }
  QString typed_;
  int tries_ = 0;
};

// A widget of the window by its object name.
template <typename Widget>
Widget* part(QWidget& window, const char* name) {
  // The search goes through nested children and matches the type as well as the name. A miss ends
  // the whole test run through qFatal, so callers can use the result without a null check.
  auto* widget = window.findChild<Widget*>(QLatin1String(name));
  if (widget == nullptr) qFatal("the window has no %s", name);
  return widget;
}

}  // namespace

// Qt Test runs each private slot that returns void and takes no arguments as a test, in the order
// declared. A slot named like a test with _data added supplies its rows. The tests share one
// directory, so a script or output file left by one is still there for the next.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // Lives as long as the test object, so files outlast single tests and rows. Tests that check
  // whether an output file exists either remove it first or use a name that no printing test uses.
  QTemporaryDir dir_;
  // Forty rows of 20 mm: 3 pages portrait and 4 landscape on A4 at 600 dpi.
  QString fortyRows() {
    // With a row of 472 pixels at 600 dpi and 200 pixels of margins, portrait A4 has room for 14
    // rows, so 40 rows fall into pages of 14, 14 and 12. Landscape has room for 10 rows, which
    // gives four pages.
    const QString path = dir_.filePath(QStringLiteral("forty.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("BeginReport\n");
    for (int i = 0; i < 40; ++i) file.write("BeginCell\nWidth 50\nHeight 20\nShowFrame\nNextString\nEndCell\n");
    // The QFile is destroyed on return, which flushes and closes it before any caller hands the
    // path to a window.
    return path;
  }
  // Forty rows of 20 mm, each 1 mm wider than the last: 3 pages, each unlike the others.
  QString steppedRows(const QString& name = QStringLiteral("stepped.txt"), int badRow = -1) {
    // Widths run from 20 to 59 mm. At 14 rows a page, the pages start with rows of 20, 34 and 48
    // mm, so no two pages look alike. Row badRow gets the height "1x", which isn't a number; the
    // default of -1 matches no row and leaves the script valid.
    QByteArray text = "BeginReport\n";
    for (int i = 0; i < 40; ++i) {
      text += "BeginCell\nWidth " + QByteArray::number(20 + i) + "\nHeight " + (i == badRow ? "1x" : "20") +
              "\nShowFrame\nNextString\nEndCell\n";
    }
    return writeScript(name, text);
  }
  // Truncates, so writing the same name again replaces the script in place.
  // aScriptChangedSinceItsCountIsShownAsItIsNow relies on this to change a file behind the
  // window's back.
  QString writeScript(const QString& name, const QByteArray& text) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
    return path;
  }

 private slots:
  // Pins the start state, the pixel layout, the captions and the tab order of the window. The two
  // page count labels are compared by position alone, which leaves their size open.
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
      // Only buttons and the check box have a caption to compare. The page field and the status
      // bar fail the cast, so their empty captions in the table are not used.
      if (auto* b = qobject_cast<QAbstractButton*>(c.control)) QCOMPARE(b->text(), c.caption);
    }
    QCOMPARE(part<QLabel>(form, "pageCountTitle")->pos(), QPoint(8, 56));
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->pos(), QPoint(88, 56));
    QCOMPARE(part<QLineEdit>(form, "pageField")->palette().color(QPalette::Base), QColor(255, 251, 240));
    // Tab order from the print-all button, which has the focus when the window opens.
    form.show();
    // The focus is read only once the window is really up, since a hidden window need not have
    // given it to any widget yet.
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
    // Follows Qt's focus chain from print-all and passes over hidden widgets and those that take
    // no focus, such as labels. The chain is a ring, so the skipping loop ends as long as one
    // visible widget takes focus.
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
    // Shows that the commands were refused before a job was opened. The directory is shared, so
    // out.pdf must remain a name that only tests without a print use, or this check would find
    // another test's file.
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
    // The first dialog chooses the script and the second is cancelled. The cancel must leave the
    // path and the count as the first choice set them, and must not bring up a message.
    dialogs.fileAnswers = {script, std::nullopt};
    form.chooseScript();
    QCOMPARE(form.scriptPath(), script);
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), QStringLiteral("3"));
    // No script had been chosen yet when this folder was offered, so the dialog starts in the home
    // folder.
    QCOMPARE(dialogs.foldersOffered.first(), QDir::homePath());
    form.chooseScript();  // cancelled
    QCOMPARE(form.scriptPath(), script);
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), QStringLiteral("3"));
    QVERIFY(dialogs.messages.isEmpty());
  }

  // Each click has to change the printer's orientation and count again on the spot. The forty rows
  // go from 3 pages to 4 and back to 3, so a stale label or a printer left in landscape would
  // show.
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
    // The note on copies comes up once whether the dialog is confirmed or cancelled. The messages
    // are cleared in each round, so one note too many in either case is caught.
    for (bool confirm : {true, false}) {
      dialogs.confirmPrinter = confirm;
      dialogs.messages.clear();
      form.choosePrinter();
      QCOMPARE(dialogs.messages, QStringList({MainWindow::copiesText()}));
    }
    QCOMPARE(dialogs.printerDialogs, 2);
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), QStringLiteral("0"));  // no count
  }

  // On the cups-pdf queue of the test print system: after a print the status
  // bar follows the job, without holding up the window, to "напечатано".
  void statusBarFollowsTheJobSent() {
    auto queue = QtPrinter::named(QStringLiteral("cellprint-pdf"));
    // This and printerDialogChoicesLayThePagesOut need real queues. On a machine without them the
    // test is skipped and does not fail.
    if (!queue) QSKIP("needs the queue cellprint-pdf of the test print system");
    PrinterChoice printers(std::move(queue));
    FakeDialogs dialogs;
    MainWindow form(printers, dialogs);
    form.startUp(commandLine({QStringLiteral("-f"), fortyRows()}));
    form.printAll();
    // Checked before the next line dereferences it, because there is no last job if the print sent
    // nothing.
    QVERIFY(printers.cupsPrinter()->jobs().lastJob());
    const QString name = printers.cupsPrinter()->jobs().lastJob()->name();
    QVERIFY(name.startsWith(QLatin1String("cellprint-pdf-")));
    // The macro runs the event loop while it waits, up to 30 seconds, so the window can go on
    // updating its status bar. A plain comparison here would see only the text set right after
    // sending.
    QTRY_COMPARE_WITH_TIMEOUT(part<QStatusBar>(form, "statusBar")->currentMessage(),
                              QStringLiteral("Задание %1 напечатано").arg(name), 30000);
    QVERIFY(dialogs.messages.isEmpty());
  }

  // What the status bar says of a job in each state the print system answers.
  void jobStatusTexts_data() {
    QTest::addColumn<int>("phase");  // CupsJobState::Phase; -1: no answer
    QTest::addColumn<QString>("printerMessage");
    QTest::addColumn<QString>("printerStopped");
    QTest::addColumn<QString>("text");
    using Phase = CupsJobState::Phase;
    QTest::newRow("waiting") << int(Phase::Pending) << QString() << QString() << "Задание Q-7 ждёт в очереди";
    // The phase alone doesn't tell this row from the one before it. The printer's own state is
    // appended after a colon, so the reader learns why the job is waiting.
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
    // A phase of -1 leaves answer.state empty, which is how a print server that gave no answer
    // looks. It is not the same as a state with empty messages.
    if (phase >= 0) {
      CupsJobState state;
      state.phase = CupsJobState::Phase(phase);
      state.printerMessage = printerMessage;
      state.printerStopped = printerStopped;
      answer.state = state;
    }
    // Queue Q and number 7 make up the name Q-7 in the expected texts.
    const CupsJobTicket job{CupsDestination::queue(QStringLiteral("Q")), 7};
    QCOMPARE(jobStatusText(job, answer), text);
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
    // The resolution before the dialog. Without this check, the 600 found later would not prove
    // that the dialog's choice had any effect.
    QCOMPARE(printers.printer().pixelsPerInchY(), 300);
    // Runs inside the fake dialog and changes the QPrinter it is given, as a person's choices
    // would. The window must then take the resolution and paper over from it.
    dialogs.printerChoices = [](QPrinter& printer) {
      // The dialog's advanced page sets the PPD's Resolution among the job's options.
      printer.printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00),
                                         QStringList{QStringLiteral("Resolution"), QStringLiteral("600dpi")});
      printer.setPageSize(QPageSize(QPageSize::A5));
    };
    form.choosePrinter();
    QCOMPARE(printers.printer().pixelsPerInchY(), 600);
    QCOMPARE(printers.queue()->paperName(), QStringLiteral("A5"));
    // The fake dialog asked for five copies, and the count must be back at one after the command.
    // This check fails if the person's number is left on the printer.
    QCOMPARE(printers.queue()->qprinter().copyCount(), 1);
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), QStringLiteral("3"));  // no count
    // 20 mm rows are 472 pixels at 600 dpi: 10 on the 4958 of A5 less 200 of margins.
    part<QCheckBox>(form, "landscapeBox")->click();
    // The second click returns to portrait and counts once more, now on the chosen A5. Ten rows
    // fit on a page, so forty rows take 4 pages, where the label still said 3 from the count on
    // A4.
    part<QCheckBox>(form, "landscapeBox")->click();
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), QStringLiteral("4"));
  }

  void aboutNoteIsOneLineWithTheVersion() {
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("out.pdf")), dialogs);
    MainWindow& form = pdf.window;
    form.showAbout();
    // Shown twice to make sure that the text is the same each time and that nothing from the first
    // call is carried into the second.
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
    // A placeholder that the test replaces with the real path once it has written the script.
    const QString F = QStringLiteral("FORTY");
    QTest::newRow("-o L before -f") << QStringList{"-o", "L", "-f", F}
                                    << QStringList{QStringLiteral("Пока не задан файл")} << "4" << true << true;
    // Options act in the order given. With -f first, the turn to landscape finds a script and
    // counts it without complaint. In the row above, the orientation comes first and draws the
    // note that no file is set yet. The small letter l is accepted as well.
    QTest::newRow("-o L after -f") << QStringList{"-f", F, "-o", "l"} << QStringList{} << "4" << true << true;
    QTest::newRow("-o P alone") << QStringList{"-o", "P"} << QStringList{} << "0" << false << false;
    // The first name is replaced before it is opened. The file doesn't exist, so trying to count
    // it would have left a message, and this row expects none.
    QTest::newRow("two -f: the second") << QStringList{"-f", "missing.txt", "-f", F} << QStringList{} << "3" << false
                                        << true;
    // A closing -f with no value empties the name set earlier. There is then nothing for -p to
    // print, so the window opens with a count of 0 and the exit status stays Done.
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
    // Each row must open the window, including the one with -p, because that row has no script
    // left to print.
    QCOMPARE(form.startUp(commandLine(words)), MainWindow::StartUp::OpenWindow);
    QCOMPARE(dialogs.messages, messages);
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), label);
    QCOMPARE(part<QCheckBox>(form, "landscapeBox")->isChecked(), ticked);
    QCOMPARE(pdf.printer().orientation(), ticked ? Orientation::Landscape : Orientation::Portrait);
    QCOMPARE(form.scriptPath().isEmpty(), !fileNamed);
    QCOMPARE(form.exitStatus(), ExitStatus::Done);
  }

  // Covers the full unattended run: landscape, print, then delete the script on success because of
  // -d. The result must be Quit, so the caller doesn't go on to open the window.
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
    // Removing the file does no harm to other tests, since fortyRows writes it anew on each call.
    QVERIFY(!QFile::exists(script));
    QCOMPARE(dialogs.messages, QStringList({QStringLiteral("Пока не задан файл")}));
  }

  void unattendedPrintOfOnePage() {
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("one.pdf")), dialogs);
    QCOMPARE(pdf.window.startUp(commandLine({"-f", fortyRows(), "-p", "--page", "2"})), MainWindow::StartUp::Quit);
    QCOMPARE(pdf.window.exitStatus(), ExitStatus::Done);
    // The report has 3 pages, but only the requested one reaches the printer. The counter sees
    // pages begun on the printer, so pages merely walked over on the way to page 2 are not in it.
    QCOMPARE(pdf.pdfPrinter->pages, 1);
  }

  void failedUnattendedPrintKeepsWindowAndScript() {
    // The bad height stands on the third line of the script, which is where the 3 in the expected
    // message comes from.
    const QString script = writeScript(QStringLiteral("bad.txt"), "BeginReport\nBeginCell\nHeight 1x\nEndCell\n");
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("bad.pdf")), dialogs);
    MainWindow& form = pdf.window;
    QCOMPARE(form.startUp(commandLine({"-f", script, "-p", "-d"})), MainWindow::StartUp::OpenWindow);
    QCOMPARE(form.exitStatus(), ExitStatus::ReportFailed);
    // Despite -d the script must survive, because the print failed. Deleting it would take away
    // the very file the person has to correct.
    QVERIFY(QFile::exists(script));
    QCOMPARE(dialogs.messages.size(), 1);
    // Only the end is compared, since the message may begin with the path of the temporary
    // directory, which differs from run to run.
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
    QCOMPARE(previewWindow.caption, QStringLiteral("Просмотр: страница 2 из 3"));
    // A4 at 600 dpi is 8 x 11 whole inches: 768 x 1056 at 96 dpi.
    QCOMPARE(previewWindow.imageSize, QSize(877, 1173));
    // As wide as the page image but only 704 of its 1173 pixels high, so the lower part of the
    // page is reached by scrolling.
    QCOMPARE(previewWindow.clientSize, QSize(877, 704));
    QCOMPARE(previewWindow.position, QPoint(0, 0));
    QVERIFY(!previewWindow.holdsImage());  // dropped when the window closed
    part<QLineEdit>(form, "pageField")->setText(QStringLiteral("9"));
    form.previewPage();
    QCOMPARE(previewWindow.shown, 1);  // a page the report lacks shows nothing
    part<QLineEdit>(form, "pageField")->setText(QStringLiteral("two"));
    form.previewPage();
    // This is the only message of the test, so asking for page 9 above was passed over in silence.
    // Text that isn't a number is reported instead of being read as some page.
    QCOMPARE(dialogs.messages, QStringList({QStringLiteral("'two' is not a valid integer value")}));
  }

  void printOnePageAndAll() {
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("pages.pdf")), dialogs);
    MainWindow& form = pdf.window;
    form.startUp(commandLine({"-f", fortyRows()}));
    part<QLineEdit>(form, "pageField")->setText(QStringLiteral("3"));
    form.printPage();
    // One page, although the report has three. The counter starts again with each job, so the 3
    // after print-all below is that job's own and not a running total.
    QCOMPARE(pdf.pdfPrinter->pages, 1);
    form.printAll();
    QCOMPARE(pdf.pdfPrinter->pages, 3);
    QVERIFY(dialogs.messages.isEmpty());
  }

  void longPrintShowsProgressAndCancels() {
    QWidget window;
    ProgressDialogProgress progress(&window, {}, 0);  // shown from the first page here
    QVERIFY(!progress.dialog().isVisible());
    // The result tells the print whether to go on. It is true until the dialog is cancelled; after
    // that the next call answers false, which is how a cancel reaches the page loop.
    QVERIFY(progress.pageBegun(1));
    QVERIFY(progress.dialog().isVisible());
    QCOMPARE(progress.dialog().labelText(), QStringLiteral("Печатается страница 1"));
    progress.dialog().cancel();
    QVERIFY(!progress.pageBegun(2));
    QVERIFY(!progress.dialog().isVisible());  // a cancelled print does not show it again

    ProgressDialogProgress quick(&window);  // a print shorter than a second shows nothing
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
    // The bar shows pages finished and not the page in hand, so it stands at page minus one: 0
    // while page 1 prints and 2 while page 3 of 3 prints.
    QTest::newRow("all, first of a count") << 3 << 0 << 1 << "Печатается страница 1 из 3" << 3 << 0;
    QTest::newRow("all, last of a count") << 3 << 0 << 3 << "Печатается страница 3 из 3" << 3 << 2;
    QTest::newRow("all, no count") << 0 << 0 << 2 << "Печатается страница 2" << 0 << 0;
    // Page 4 of a counted 3 shows that the count no longer holds. The label drops the total and
    // the bar turns into the busy bar, so neither shows something like 4 of 3.
    QTest::newRow("all, past the count") << 3 << 0 << 4 << "Печатается страница 4" << 0 << 0;
    QTest::newRow("one page, walking to it")
        << 3 << 3 << 1 << "Подготовка к печати страницы 3: просмотр страницы 1" << 3 << 0;
    QTest::newRow("one page, on it") << 3 << 3 << 3 << "Печатается страница 3 из 3" << 3 << 2;
    // With no count, the requested page itself serves as the end of the bar: maximum 2, with one
    // page done while page 2 prints.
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
    // Zero in the table leaves the optional unset, which the plan treats as not known. A stored 0
    // would be a different thing.
    if (pageCount > 0) plan.pageCount = pageCount;
    if (onlyPage > 0) plan.onlyPage = onlyPage;
    ProgressDialogProgress progress(&window, plan, 0);
    QVERIFY(progress.pageBegun(page));
    QCOMPARE(progress.dialog().labelText(), label);
    const auto* bar = progress.dialog().findChild<QProgressBar*>();
    QVERIFY(bar != nullptr);
    QCOMPARE(bar->maximum(), barMaximum);
    // The busy bar has no meaningful position, so its value is left out of the comparison.
    if (barMaximum > 0) QCOMPARE(bar->value(), barValue);
  }

  // What a person can do while print-all runs, done as its second page begins
  // (and so before the progress dialog shows and blocks the window).
  void commandsDuringAPrintDoNothing_data() {
    QTest::addColumn<QString>("action");
    // The strings are matched literally by the chain of comparisons in the test. An action renamed
    // here and not there would run no branch at all, and its row would pass without testing
    // anything.
    QTest::newRow("two clicks on print-all") << "click print-all twice";
    QTest::newRow("queued print-all twice") << "queue print-all twice";
    QTest::newRow("print one page") << "print one page";
    QTest::newRow("click on the landscape box") << "click landscape";
    QTest::newRow("landscape box ticked by code") << "tick landscape";
    QTest::newRow("the other commands, queued") << "queue the others";
    QTest::newRow("a script dropped on the window") << "drop";
  }
  void commandsDuringAPrintDoNothing() {
    QFETCH(QString, action);
    const QString script = fortyRows();
    // The script that must not be taken. It is both the answer waiting for the file dialog and the
    // file that is dropped, so a command that gets through would change the script path checked at
    // the end.
    const QString other = steppedRows();
    const QString pdfPath = dir_.filePath(QStringLiteral("during.pdf"));
    // The rows share one output name. Without the removal, a file from the row before would
    // satisfy the check that this print wrote its PDF.
    QFile::remove(pdfPath);
    FakeDialogs dialogs;
    dialogs.fileAnswers = {other};
    WindowOnPdf pdf(pdfPath, dialogs);
    MainWindow& form = pdf.window;
    RecordingPreviewWindow previewWindow;
    form.setPreviewWindow(&previewWindow);
    form.startUp(commandLine({"-f", script}));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* printAllButton = part<QPushButton>(form, "printAllButton");
    auto* landscapeBox = part<QCheckBox>(form, "landscapeBox");
    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(other)});
    bool disabledAtOnce = false, acted = false;
    pdf.pdfPrinter->onPage = [&](int page) {
      if (page == 1 && !acted) disabledAtOnce = !printAllButton->isEnabled() && !landscapeBox->isEnabled();
      // The hook runs for each page, and would run for the pages of a wrongly started second job
      // too. The flag keeps the action to one time, so such a job can't set off further actions.
      if (page != 2 || acted) return;
      acted = true;
      if (action == QLatin1String("click print-all twice")) {
        QTest::mouseClick(printAllButton, Qt::LeftButton);
        // Lets the first click's events be handled while the print is still running. The second
        // click then meets whatever state the first one left.
        QTest::qWait(250);
        QTest::mouseClick(printAllButton, Qt::LeftButton);
      } else if (action == QLatin1String("queue print-all twice")) {
        // Queued calls run only when the event loop gets to them and don't go through the buttons.
        // Disabled buttons can't stop them, so the commands themselves must refuse to act during a
        // print.
        QMetaObject::invokeMethod(&form, "printAll", Qt::QueuedConnection);
        QMetaObject::invokeMethod(&form, "printAll", Qt::QueuedConnection);
      } else if (action == QLatin1String("print one page")) {
        QTest::mouseClick(part<QPushButton>(form, "printPageButton"), Qt::LeftButton);
        QMetaObject::invokeMethod(&form, "printPage", Qt::QueuedConnection);
      } else if (action == QLatin1String("click landscape")) {
        QTest::mouseClick(landscapeBox, Qt::LeftButton);
      } else if (action == QLatin1String("tick landscape")) {
        // Setting the box from code works even while it is disabled. The window has to put it
        // back, as the checks below expect an unticked box and a portrait printer.
        landscapeBox->setChecked(true);
      } else if (action == QLatin1String("queue the others")) {
        for (const char* command : {"chooseScript", "choosePrinter", "previewPage", "showAbout", "setLandscape"}) {
          QMetaObject::invokeMethod(&form, command, Qt::QueuedConnection);
        }
      } else if (action == QLatin1String("drop")) {
        dropOnto(form, dragged);  // dragged in before the print began
      }
    };
    // The drag enters while the window is still idle and accepts it. This is the case in which a
    // drop can arrive later, in the middle of the print.
    if (action == QLatin1String("drop")) QVERIFY(dragOnto(form, dragged));
    // The print runs inside this click, so the job has ended when the call returns and the checks
    // can follow without waiting.
    QTest::mouseClick(printAllButton, Qt::LeftButton);
    QVERIFY(disabledAtOnce);
    // One job with every page, ended, not aborted.
    QCOMPARE(pdf.pdfPrinter->jobs, 1);
    QCOMPARE(pdf.pdfPrinter->pages, 3);
    QVERIFY(!pdf.pdfPrinter->aborted);
    QVERIFY(QFile::exists(pdfPath));
    QCOMPARE(part<QStatusBar>(form, "statusBar")->currentMessage(), QStringLiteral("Отправлено страниц: 3"));
    // Nothing else happened.
    QVERIFY(!landscapeBox->isChecked());
    QCOMPARE(pdf.printer().orientation(), Orientation::Portrait);
    QCOMPARE(form.scriptPath(), script);
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), QStringLiteral("3"));
    QVERIFY(dialogs.foldersOffered.isEmpty());
    QCOMPARE(dialogs.printerDialogs, 0);
    QCOMPARE(previewWindow.shown, 0);
    QVERIFY(dialogs.messages.isEmpty());
    // And the window takes commands again.
    QVERIFY(printAllButton->isEnabled());
    // The turn to landscape must work now and count 4 pages. This shows that the busy state was
    // really lifted and that the buttons don't merely look enabled.
    QTest::mouseClick(landscapeBox, Qt::LeftButton);
    QCOMPARE(pdf.printer().orientation(), Orientation::Landscape);
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), QStringLiteral("4"));
  }

  void closingDuringAPrintCancelsIt_data() {
    QTest::addColumn<bool>("fromPreview");
    QTest::newRow("print-all") << false;
    QTest::newRow("the preview's print of its page") << true;
  }
  void closingDuringAPrintCancelsIt() {
    QFETCH(bool, fromPreview);
    const QString pdfPath = dir_.filePath(QStringLiteral("closed.pdf"));
    // The end of the test requires that no file is there, and the name is shared by both rows.
    QFile::remove(pdfPath);
    FakeDialogs dialogs;
    WindowOnPdf pdf(pdfPath, dialogs);
    MainWindow& form = pdf.window;
    RecordingPreviewWindow previewWindow;
    form.setPreviewWindow(&previewWindow);
    form.startUp(commandLine({"-f", fortyRows()}));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Runs with a job open. close() must answer false because the window can't go yet, but the
    // request is remembered: the print is cancelled and the window is found closed below. A
    // failing QVERIFY here leaves only the lambda, yet still marks the test as failed.
    pdf.pdfPrinter->onPage = [&](int) { QVERIFY(!form.close()); };  // the close waits for the print
    if (fromPreview) {
      previewWindow.whileShown = [](RecordingPreviewWindow& preview) {
        // Starts the print from inside the preview, so the close has to end both the print and the
        // preview. The check below that the preview is no longer visible covers the latter.
        QTest::keyClick(&preview, Qt::Key_P, Qt::ControlModifier);
      };
      form.previewPage();
      QCOMPARE(previewWindow.shown, 1);
      QVERIFY(!previewWindow.isVisible());
    } else {
      form.printAll();
    }
    QCOMPARE(pdf.pdfPrinter->jobs, 1);
    QVERIFY(pdf.pdfPrinter->aborted);
    // A cancelled job must leave no partial PDF behind.
    QVERIFY(!QFile::exists(pdfPath));
    QVERIFY(!form.isVisible());
    QVERIFY(dialogs.messages.isEmpty());  // a cancel says nothing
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
    // Page 9 of a report with two pages is not an error but a print that sent nothing, and the
    // text gives the reason. The next row does the same for a script that never begins a report.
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
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("status.pdf")), dialogs);
    MainWindow& form = pdf.window;
    form.startUp(commandLine({"-f", writeScript(QStringLiteral("status.txt"), script)}));
    if (cancel) {
      // The dialog is looked up while the first page begins, so it must already exist as a child
      // of the window by then, even if it is not yet visible. The cancel takes effect when the
      // window next asks whether to go on.
      pdf.pdfPrinter->onPage = [&](int) { form.findChild<QProgressDialog*>()->cancel(); };
    }
    // For print-all this writes 0 into the field, which also shows that print-all doesn't depend
    // on a usable page number there.
    part<QLineEdit>(form, "pageField")->setText(QString::number(page));
    if (page > 0) {
      form.printPage();
    } else {
      form.printAll();
    }
    // Compares the end only, because the failure text has the script's path in front. The message
    // is passed on as well, so a failing row prints what the status bar really said.
    QVERIFY2(part<QStatusBar>(form, "statusBar")->currentMessage().endsWith(status),
             qPrintable(part<QStatusBar>(form, "statusBar")->currentMessage()));
  }

  // The window's progress knows the count: on a 3-page report, the dialog
  // says "2 из 3" while the second page prints.
  void windowPrintProgressKnowsTheCount() {
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("progress.pdf")), dialogs);
    MainWindow& form = pdf.window;
    form.startUp(commandLine({"-f", fortyRows()}));
    // Without the usual delay, the dialog appears from the first page. A print this short would
    // otherwise be over before it was ever shown.
    form.setProgressDelay(0);
    QStringList labels;
    pdf.pdfPrinter->onPage = [&](int) {
      // The page begun is told after the printer's new page: this is the last one's.
      if (auto* dialog = form.findChild<QProgressDialog*>(); dialog && dialog->isVisible()) {
        labels << dialog->labelText();
      }
    };
    form.printAll();
    // Two labels from three pages: at page 1 the dialog is not visible yet, at page 2 it still
    // speaks of page 1, and at page 3 it speaks of page 2.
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
    // Each of the four cases runs both from the command line and from the buttons, eight rows in
    // all, because the two routes must agree on what they claim.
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
    const QString path = writeScript(QStringLiteral("fallback.txt"), script);
    const QString pdfPath = dir_.filePath(QStringLiteral("fallback.pdf"));
    QFile::remove(pdfPath);
    // The target starts without a path of its own, and the flag marks it as the replacement for a
    // missing printer. The PDF is then expected beside the script: fallback.txt gives
    // fallback.pdf.
    PrinterChoice printers(std::make_unique<FileTargetPrinter>(FileTargetPrinter::Kind::Pdf, QString()), true);
    FakeDialogs dialogs;
    MainWindow form(printers, dialogs);
    if (command == QLatin1String("start-up -p")) {
      QStringList words{"-f", path, "-p"};
      if (page > 0) words << "--page" << QString::number(page);
      // A written PDF ends the program, but with the status FallbackPdf and not Done, so a calling
      // script can tell that nothing came out of a printer. With nothing written, the window stays
      // open and the status is ReportFailed.
      QCOMPARE(form.startUp(commandLine(words)), written ? MainWindow::StartUp::Quit : MainWindow::StartUp::OpenWindow);
      QCOMPARE(form.exitStatus(), written ? ExitStatus::FallbackPdf : ExitStatus::ReportFailed);
    } else {
      form.startUp(commandLine({"-f", path}));
      part<QLineEdit>(form, "pageField")->setText(QString::number(page));
      if (page > 0) {
        part<QPushButton>(form, "printPageButton")->click();
      } else {
        part<QPushButton>(form, "printAllButton")->click();
      }
    }
    QCOMPARE(QFile::exists(pdfPath), written);
    const QStringList claim{QStringLiteral("Принтер не найден; отчёт записан в файл %1").arg(pdfPath)};
    // Exactly one message in either case: the claim with the file's path, or the reason why
    // nothing was sent. Both at once would be wrong.
    QCOMPARE(dialogs.messages, written ? claim : QStringList{nothingSent});
  }

  // Qt's open dialog, not native on the offscreen platform: a typed name of
  // no file comes back, from a dialog that starts in the folder given.
  void openDialogTakesANameOfNoFile() {
    const QString missing = dir_.filePath(QStringLiteral("no-such-report.txt"));
    QtDesktopDialogs real;
    // Made before chooseFile, which blocks until the dialog closes. The typing happens from a
    // timer inside that wait.
    OpenDialogTyping typing(QStringLiteral("no-such-report.txt"));
    const std::optional<QString> chosen = real.chooseFile(nullptr, dir_.path());
    QVERIFY(!typing.refused);
    QCOMPARE(chosen, std::optional<QString>(missing));
    QCOMPARE(typing.startFolder, QDir(dir_.path()).absolutePath());
    QCOMPARE(typing.nameFilters, QStringList({QStringLiteral("All Files (*)")}));  // every file is offered

    // Chosen in the window, the name is the script and its count says it cannot be opened.
    struct RealOpenDialog final : DesktopDialogs {
      // Only the file dialog is the real one here. The printer dialog is refused and messages are
      // collected, so nothing else can block the test.
      std::optional<QString> chooseFile(QWidget* parent, const QString& folder) override {
        return real.chooseFile(parent, folder);
      }
      bool choosePrinter(QWidget*, QPrinter&) override { return false; }
      void showMessage(QWidget*, const QString& text) override { messages << text; }
      QtDesktopDialogs real;
      QStringList messages;
    } dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("out.pdf")), dialogs);
    // A full path this time, so the result doesn't depend on the folder in which the window starts
    // its dialog.
    OpenDialogTyping typingInWindow(missing);
    pdf.window.chooseScript();
    QVERIFY(!typingInWindow.refused);
    // The missing file stays chosen even though counting it failed. The failure is reported once
    // and the earlier state is not restored.
    QCOMPARE(pdf.window.scriptPath(), missing);
    QCOMPARE(dialogs.messages,
             QStringList({QStringLiteral("Cannot open file %1: No such file or directory").arg(missing)}));
  }

  void droppedScriptIsChosenAndCounted() {
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("out.pdf")), dialogs);
    MainWindow& form = pdf.window;
    form.startUp(commandLine({}));
    const QString script = fortyRows();
    QVERIFY(dropOn(form, QUrl::fromLocalFile(script)));
    // The window may act on the drop after the event has returned, so the path is waited for. By
    // then the count has been made too, as the next line reads it without waiting.
    QTRY_COMPARE(form.scriptPath(), script);
    QCOMPARE(part<QLabel>(form, "pageCountLabel")->text(), QStringLiteral("3"));
    QVERIFY(dialogs.foldersOffered.isEmpty());
    // Only a local file is a script.
    QVERIFY(!dropOn(form, QUrl(QStringLiteral("https://example.org/report.txt"))));
    // Gives a wrongly accepted drop time to take effect. Checked at once, the path would still be
    // the old one and the test would pass too early.
    QTest::qWait(50);
    QCOMPARE(form.scriptPath(), script);
    QVERIFY(dialogs.messages.isEmpty());
  }

  // Paging keys inside the preview: each turn runs the preview for its page in
  // place, in the one modal display, within the pages counted.
  void previewTurnsPagesInPlace() {
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("out.pdf")), dialogs);
    MainWindow& form = pdf.window;
    RecordingPreviewWindow previewWindow;
    form.setPreviewWindow(&previewWindow);
    form.startUp(commandLine({"-f", steppedRows()}));
    QCOMPARE(form.pageCount(), std::optional<int>(3));
    // Each entry gives the key and the page expected after it, starting from page 1. The first
    // Page Up and the third Page Down run into the ends and must stay on pages 1 and 3 instead of
    // wrapping round. The last entry presses the key with the keypad modifier.
    const struct {
      int key;
      Qt::KeyboardModifiers modifiers;
      int page;
    } turns[] = {
        {Qt::Key_PageUp, Qt::NoModifier, 1},     {Qt::Key_PageDown, Qt::NoModifier, 2},
        {Qt::Key_PageDown, Qt::NoModifier, 3},   {Qt::Key_PageDown, Qt::NoModifier, 3},
        {Qt::Key_Home, Qt::NoModifier, 1},       {Qt::Key_End, Qt::NoModifier, 3},
        {Qt::Key_Left, Qt::ControlModifier, 2},  {Qt::Key_Up, Qt::ControlModifier, 1},
        {Qt::Key_Right, Qt::ControlModifier, 2}, {Qt::Key_Down, Qt::ControlModifier, 3},
        {Qt::Key_PageUp, Qt::KeypadModifier, 2},
    };
    std::map<int, QImage> images;
    QStringList failures;
    // Failures are gathered as text because a QCOMPARE in here would leave only the lambda and not
    // the test. It also lets one run report each key that went wrong.
    previewWindow.whileShown = [&](RecordingPreviewWindow& preview) {
      images[1] = preview.shownImage();
      const QRect opened = preview.geometry();
      bool toScrollArea = false;
      for (const auto& turn : turns) {
        // Keys go to the scroll area, which has the focus, and to the window itself.
        QWidget* target = toScrollArea ? static_cast<QWidget*>(preview.scrollArea()) : &preview;
        toScrollArea = !toScrollArea;
        QTest::keyClick(target, static_cast<Qt::Key>(turn.key), turn.modifiers);
        const QString expected = QStringLiteral("Просмотр: страница %1 из 3").arg(turn.page);
        // A turn has to update four things together: the preview's page, its caption and the main
        // window's page field change, while the window's position and size do not.
        if (preview.page() != turn.page || preview.windowTitle() != expected ||
            part<QLineEdit>(form, "pageField")->text() != QString::number(turn.page) || preview.geometry() != opened) {
          failures << QStringLiteral("key %1: page %2, caption %3")
                          .arg(turn.key)
                          .arg(preview.page())
                          .arg(preview.windowTitle());
        }
        // The first visit to a page stores its image, and later visits must match it. This catches
        // leftovers of the previous page when the same display is drawn again.
        if (images.count(turn.page) == 0) {
          images[turn.page] = preview.shownImage();
        } else if (images[turn.page] != preview.shownImage()) {
          failures << QStringLiteral("page %1 looked different when turned to again").arg(turn.page);
        }
      }
    };
    form.previewPage();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    // One display for all the turns, so no turn opened a second preview.
    QCOMPARE(previewWindow.shown, 1);
    QCOMPARE(previewWindow.caption, QStringLiteral("Просмотр: страница 1 из 3"));
    QVERIFY(images[1] != images[2] && images[2] != images[3] && images[1] != images[3]);
    QVERIFY(dialogs.messages.isEmpty());
    // The page turned to is the page the preview shows when opened on it.
    previewWindow.whileShown = nullptr;
    // The images gathered by turning must equal those of a preview opened on the page directly. A
    // turn therefore can't take a short cut that changes the drawing.
    for (int page : {2, 3}) {
      part<QLineEdit>(form, "pageField")->setText(QString::number(page));
      QImage direct;
      previewWindow.whileShown = [&](RecordingPreviewWindow& preview) { direct = preview.shownImage(); };
      form.previewPage();
      QCOMPARE(direct, images[page]);
    }
  }

  // Without a count (it failed on page 3), the preview turns on while the
  // pass finds pages; a turn that fails says why and keeps the page shown.
  void previewWithoutACountTurnsWhileThereArePages() {
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("out.pdf")), dialogs);
    MainWindow& form = pdf.window;
    RecordingPreviewWindow previewWindow;
    form.setPreviewWindow(&previewWindow);
    // Row 30 falls on page 3, which holds rows 28 to 39 at 14 rows a page. Pages 1 and 2 can still
    // be shown, while the count, which walks the whole report, fails.
    form.startUp(commandLine({"-f", steppedRows(QStringLiteral("bad-page-3.txt"), 30)}));
    QCOMPARE(dialogs.messages.size(), 1);  // the count's failure
    QCOMPARE(form.pageCount(), std::nullopt);
    QStringList captions;
    previewWindow.whileShown = [&](RecordingPreviewWindow& preview) {
      captions << preview.windowTitle();
      for (int key : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_End}) {
        QTest::keyClick(&preview, static_cast<Qt::Key>(key));
        captions << preview.windowTitle();
      }
    };
    form.previewPage();
    // The captions carry no total because there is no count. The first Page Down reaches page 2,
    // the second fails on the bad row and stays, and End does nothing, since the last page is not
    // known.
    QCOMPARE(captions, QStringList({QStringLiteral("Просмотр: страница 1"), QStringLiteral("Просмотр: страница 2"),
                                    QStringLiteral("Просмотр: страница 2"), QStringLiteral("Просмотр: страница 2")}));
    // Two messages in all, one from the count and one from the failed turn to page 3. The End key
    // adds none.
    QCOMPARE(dialogs.messages.size(), 2);
    QVERIFY(dialogs.messages[1].endsWith(QStringLiteral("'1x' is not a valid integer value")));
    QCOMPARE(part<QLineEdit>(form, "pageField")->text(), QStringLiteral("2"));
  }

  void previewZooms() {
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("out.pdf")), dialogs);
    MainWindow& form = pdf.window;
    RecordingPreviewWindow previewWindow;
    form.setPreviewWindow(&previewWindow);
    form.startUp(commandLine({"-f", steppedRows()}));
    const struct {
      int key;  // 0: the wheel, one notch up (or down with a negative count)
      int times;
      double zoom;
    } steps[] = {
        {Qt::Key_Plus, 1, 1.25},
        {Qt::Key_Equal, 1, 1.5625},
        {Qt::Key_0, 1, 1.0},
        {Qt::Key_Minus, 2, 0.64},
        {Qt::Key_Plus, 20, 4.0},
        {Qt::Key_Minus, 40, 0.25},
        {Qt::Key_0, 1, 1.0},
        {0, 1, 1.25},
        {0, -2, 0.8},
    };
    QStringList failures;
    QSize designed;
    previewWindow.whileShown = [&](RecordingPreviewWindow& preview) {
      // Taken at zoom 1, before any key, as the base for the expected sizes.
      designed = preview.shownImageSize();
      for (const auto& step : steps) {
        for (int i = 0; i < std::abs(step.times); ++i) {
          if (step.key != 0) {
            QTest::keyClick(preview.scrollArea(), static_cast<Qt::Key>(step.key), Qt::ControlModifier);
          } else {
            // The wheel event goes to the viewport, the widget inside a scroll area that receives
            // the wheel. Ctrl is held, since without it the wheel would scroll.
            QWidget* viewport = preview.scrollArea()->viewport();
            QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(),
                              QPoint(0, step.times > 0 ? 120 : -120), Qt::NoButton, Qt::ControlModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
          }
        }
        // Worked out from the opening size and not from the step before, so rounding must not
        // build up. At 0.64, 877 by 1173 has to become 561 by 751.
        const QSize expected(qRound(designed.width() * step.zoom), qRound(designed.height() * step.zoom));
        if (!qFuzzyCompare(preview.zoom(), step.zoom) || preview.shownImageSize() != expected) {
          failures << QStringLiteral("key %1 x%2: zoom %3, image %4 x %5")
                          .arg(step.key)
                          .arg(step.times)
                          .arg(preview.zoom())
                          .arg(preview.shownImageSize().width())
                          .arg(preview.shownImageSize().height());
        }
      }
      // A page turn keeps the zoom.
      QTest::keyClick(&preview, Qt::Key_PageDown);
      if (preview.page() != 2 || !qFuzzyCompare(preview.zoom(), 0.8)) failures << QStringLiteral("turn lost the zoom");
    };
    form.previewPage();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QCOMPARE(designed, QSize(877, 1173));
  }

  // Ctrl+P in the preview prints the page shown, as the window prints that page alone.
  // A page previewed in a window whose scratch canvas and page starts have
  // seen other pages equals the same page previewed in a fresh window.
  QImage previewImage(MainWindow& form, RecordingPreviewWindow& previewWindow, int page) {
    // Stays null if the preview never opens, which callers can test for. The hook writes into this
    // local image and so is good for this call only; each call sets its own before opening the
    // preview.
    QImage seen;
    previewWindow.whileShown = [&](RecordingPreviewWindow& preview) { seen = preview.shownImage(); };
    part<QLineEdit>(form, "pageField")->setText(QString::number(page));
    form.previewPage();
    return seen;
  }
  // A new window, printer and preview for each call, so nothing drawn or remembered earlier can
  // affect the result. The window's own count at start-up still takes place. Like its neighbours
  // it stands among the private slots, but Qt Test doesn't run slots that take arguments or return
  // a value.
  QImage freshPreview(const QString& script, int page) {
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("fresh.pdf")), dialogs);
    RecordingPreviewWindow previewWindow;
    pdf.window.setPreviewWindow(&previewWindow);
    pdf.window.startUp(commandLine({"-f", script}));
    return previewImage(pdf.window, previewWindow, page);
  }
  // Four pages of 20 mm rows, the text size set after BeginReport or not at
  // all; it changes for good on page 3.
  QByteArray fourPages(const QByteArray& firstTextSize = {}) {
    // The 52 rows fall into pages of 14, 14, 14 and 10. The size change at row 30 lies on the
    // third page and is global, so it still holds on the fourth.
    QByteArray text = "BeginReport\n";
    if (!firstTextSize.isEmpty()) text += "TextSizeGlobal " + firstTextSize + "\n";
    for (int i = 0; i < 52; ++i) {
      text += "BeginCell\nWidth 90\nHeight 20\n";
      if (i == 30) text += "TextSizeGlobal 20\n";
      text += "FramedText row " + QByteArray::number(i) + "\nShowFrame\nNextString\nEndCell\n";
    }
    return text;
  }

  void aPageLooksTheSameWhateverWasShownBefore() {
    // Pages 1 and 2 take their text size from the canvas they start on.
    const QString script = writeScript(QStringLiteral("four.txt"), fourPages());
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("out.pdf")), dialogs);
    RecordingPreviewWindow previewWindow;
    pdf.window.setPreviewWindow(&previewWindow);
    pdf.window.startUp(commandLine({"-f", script}));
    QCOMPARE(pdf.window.pageCount(), std::optional<int>(4));
    const QImage second = freshPreview(script, 2);
    // Two null images compare equal, so without this check a preview that never opened could pass
    // the comparison below.
    QVERIFY(!second.isNull());
    // Page 4 leaves the scratch canvas with the larger text size of page 3.
    QVERIFY(!previewImage(pdf.window, previewWindow, 4).isNull());
    QVERIFY(previewImage(pdf.window, previewWindow, 2) == second);
    // Here page 3 is drawn right after page 2, with the canvas in yet another state. It must still
    // start with the text size that it has when shown first.
    QVERIFY(previewImage(pdf.window, previewWindow, 3) == freshPreview(script, 3));
    QVERIFY(dialogs.messages.isEmpty());
  }

  void aScriptChangedSinceItsCountIsShownAsItIsNow() {
    const QString script = writeScript(QStringLiteral("changing.txt"), fourPages("10"));
    FakeDialogs dialogs;
    WindowOnPdf pdf(dir_.filePath(QStringLiteral("out.pdf")), dialogs);
    RecordingPreviewWindow previewWindow;
    pdf.window.setPreviewWindow(&previewWindow);
    pdf.window.startUp(commandLine({"-f", script}));
    const QImage before = previewImage(pdf.window, previewWindow, 2);
    // Same size, other first text size: the page starts the count found no longer hold.
    QTest::qWait(20);
    writeScript(QStringLiteral("changing.txt"), fourPages("14"));
    const QImage after = previewImage(pdf.window, previewWindow, 2);
    // Makes sure that the change can be seen on page 2 at all. If it couldn't, the comparison with
    // the fresh preview would also pass for a window that kept using the old script.
    QVERIFY(after != before);
    QVERIFY(after == freshPreview(script, 2));
  }

  void previewPrintsThePageShown() {
    // The placeholder is filled with the number of the page within its job. A single page
    // therefore ends in 1 whatever its number in the report, which is why shown-1.png is read
    // below for page 2.
    const QString pattern = dir_.filePath(QStringLiteral("shown-%d.png"));
    FakeDialogs dialogs;
    WindowOnPdf pdf(new CountingPdf(pattern, FileTargetPrinter::Kind::Png, 100), dialogs);
    MainWindow& form = pdf.window;
    RecordingPreviewWindow previewWindow;
    form.setPreviewWindow(&previewWindow);
    form.startUp(commandLine({"-f", steppedRows()}));
    // Pages as the window prints them alone.
    QImage alone[4];
    for (int page : {1, 2}) {
      // A path of its own for each page, set before the job begins. Both jobs number their single
      // page 1, so with one path the second would overwrite the first. arg fills in only the page
      // and leaves %d for the printer.
      pdf.pdfPrinter->setPath(dir_.filePath(QStringLiteral("alone-%1-%d.png").arg(page)));
      part<QLineEdit>(form, "pageField")->setText(QString::number(page));
      form.printPage();
      alone[page] = QImage(dir_.filePath(QStringLiteral("alone-%1-1.png").arg(page)));
    }
    // If the two pages looked the same, the final comparison couldn't tell whether the shown page
    // or the opened one had been printed.
    QVERIFY(!alone[1].isNull() && alone[1] != alone[2]);
    part<QLineEdit>(form, "pageField")->setText(QStringLiteral("1"));
    pdf.pdfPrinter->setPath(pattern);
    // Opens on page 1, turns to page 2 and prints. The result must be page 2, so the print has to
    // follow the page on display and not the one the preview was opened with.
    previewWindow.whileShown = [&](RecordingPreviewWindow& preview) {
      QTest::keyClick(&preview, Qt::Key_PageDown);
      QTest::keyClick(&preview, Qt::Key_P, Qt::ControlModifier);
    };
    const int jobsBefore = pdf.pdfPrinter->jobs;
    form.previewPage();
    // The two jobs above are already in the counter, so the difference is what shows that Ctrl+P
    // sent exactly one.
    QCOMPARE(pdf.pdfPrinter->jobs, jobsBefore + 1);
    QCOMPARE(QImage(dir_.filePath(QStringLiteral("shown-1.png"))), alone[2]);
    QCOMPARE(part<QStatusBar>(form, "statusBar")->currentMessage(), QStringLiteral("Отправлено страниц: 1"));
  }
};

// Supplies main with the application object that widgets need, then runs the slots of the class.
// The moc output is included below because a class with Q_OBJECT that is defined in a .cpp file
// has no header for moc to work from.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
