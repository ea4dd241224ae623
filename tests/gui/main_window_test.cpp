// The main window and its commands, in-process on the offscreen platform,
// with a person's answers given by fake dialogs and a PDF file as the printer.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>

#include "app/pelmar_form.h"
#include "app/preview_window.h"
#include "app/progress_dialog.h"
#include "surface/file_target.h"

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
    ++printerDialogs;
    return confirmPrinter;
  }
  void showMessage(QWidget*, const QString& text) override { messages << text; }

  std::deque<std::optional<QString>> fileAnswers;
  QStringList foldersOffered;
  bool confirmPrinter = true;
  int printerDialogs = 0;
  QStringList messages;
};

// The preview window without its modal wait: what it would show is kept.
class RecordingForm1 final : public TForm1 {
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
    FileTargetPrinter printer(FileTargetPrinter::Kind::Pdf, dir_.filePath(QStringLiteral("out.pdf")));
    FakeDialogs dialogs;
    TPelmarForm form(printer, false, dialogs);
    QCOMPARE(form.FormCreate(commandLine({})), TPelmarForm::StartUp::OpenWindow);
    QCOMPARE(form.windowTitle(), QStringLiteral("Печать"));
    QCOMPARE(form.size(), QSize(414, 253));
    QCOMPARE(form.Label2->text(), QStringLiteral("0"));
    QCOMPARE(form.Edit2->text(), QStringLiteral("1"));
    QCOMPARE(form.Label1->text(), QStringLiteral("Номер  стр."));
    QVERIFY(!form.CheckBox1->isChecked());
    QVERIFY(dialogs.messages.isEmpty());
    const struct {
      QWidget* control;
      QRect rect;
      QString caption;
    } layout[] = {
        {form.Button9, {8, 8, 241, 41}, QStringLiteral("Выбор принтера")},
        {form.Button2, {264, 8, 113, 41}, QStringLiteral("Задать файл")},
        {form.Button12, {8, 88, 129, 49}, QStringLiteral("Просмотр")},
        {form.Button8, {240, 88, 137, 49}, QStringLiteral("Печать одной стр.")},
        {form.Button1, {8, 144, 369, 57}, QStringLiteral("Печатать все страницы")},
        {form.Button3, {344, 208, 17, 17}, QStringLiteral("?")},
        {form.CheckBox1, {8, 208, 209, 25}, QStringLiteral("Альбом (Горизонт.ориент.)")},
        {form.Edit2, {144, 88, 81, 24}, QString()},
        {form.StatusBar, {0, 234, 414, 19}, QString()},
    };
    for (const auto& c : layout) {
      QCOMPARE(c.control->geometry(), c.rect);
      if (auto* b = qobject_cast<QAbstractButton*>(c.control)) QCOMPARE(b->text(), c.caption);
    }
    QCOMPARE(form.Label3->pos(), QPoint(8, 56));
    QCOMPARE(form.Label2->pos(), QPoint(88, 56));
    QVERIFY(form.Image1->isHidden());
    QCOMPARE(form.Image1->size(), QSize(57, 25));
    QCOMPARE(form.Edit2->palette().color(QPalette::Base), QColor(255, 251, 240));
    // Tab order from Button1, which has the focus when the window opens.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(QApplication::focusWidget(), form.Button1);
    const QWidget* expected[] = {form.Edit2, form.Button8, form.Button9, form.CheckBox1, form.Button12, form.Button2,
                                 form.Button3};
    QWidget* w = form.Button1;
    for (const QWidget* next : expected) {
      w = w->nextInFocusChain();
      while (!w->isVisible() || w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
      QCOMPARE(w, next);
    }
  }

  void commandsWithoutAFileSaySo() {
    FileTargetPrinter printer(FileTargetPrinter::Kind::Pdf, dir_.filePath(QStringLiteral("out.pdf")));
    FakeDialogs dialogs;
    TPelmarForm form(printer, false, dialogs);
    RecordingForm1 form1;
    form.setPreviewWindow(&form1);
    form.FormCreate(commandLine({}));
    form.Button1Click();
    form.Button8Click();
    form.Button12Click();
    QCOMPARE(dialogs.messages, QStringList({QStringLiteral("Не задан файл"), QStringLiteral("Не задан файл"),
                                            QStringLiteral("Не задан файл")}));
    QCOMPARE(form1.shown, 0);
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("out.pdf"))));
    dialogs.messages.clear();
    form.CheckBox1->click();  // the orientation changes all the same
    QCOMPARE(dialogs.messages, QStringList({QStringLiteral("Пока не задан файл")}));
    QCOMPARE(printer.orientation(), Orientation::Landscape);
    QCOMPARE(form.Label2->text(), QStringLiteral("0"));
  }

  void openFileCountsAndCancelKeepsIt() {
    FileTargetPrinter printer(FileTargetPrinter::Kind::Pdf, dir_.filePath(QStringLiteral("out.pdf")));
    FakeDialogs dialogs;
    TPelmarForm form(printer, false, dialogs);
    form.FormCreate(commandLine({}));
    const QString script = fortyRows();
    dialogs.fileAnswers = {script, std::nullopt};
    form.Button2Click();
    QCOMPARE(form.ReportFileName, script);
    QCOMPARE(form.Label2->text(), QStringLiteral("3"));
    QCOMPARE(dialogs.foldersOffered.first(), QDir::homePath());
    form.Button2Click();  // cancelled
    QCOMPARE(form.ReportFileName, script);
    QCOMPARE(form.Label2->text(), QStringLiteral("3"));
    QVERIFY(dialogs.messages.isEmpty());
  }

  void tickingAndUntickingCountsTwice() {
    FileTargetPrinter printer(FileTargetPrinter::Kind::Pdf, dir_.filePath(QStringLiteral("out.pdf")));
    FakeDialogs dialogs;
    TPelmarForm form(printer, false, dialogs);
    form.FormCreate(commandLine({QStringLiteral("-f"), fortyRows()}));
    QCOMPARE(form.Label2->text(), QStringLiteral("3"));
    form.CheckBox1->click();
    QCOMPARE(form.Label2->text(), QStringLiteral("4"));
    QCOMPARE(printer.orientation(), Orientation::Landscape);
    form.CheckBox1->click();
    QCOMPARE(form.Label2->text(), QStringLiteral("3"));
    QCOMPARE(printer.orientation(), Orientation::Portrait);
  }

  void printerDialogAlwaysEndsWithTheCopiesNote() {
    FileTargetPrinter printer(FileTargetPrinter::Kind::Pdf, dir_.filePath(QStringLiteral("out.pdf")));
    FakeDialogs dialogs;
    TPelmarForm form(printer, false, dialogs);
    form.FormCreate(commandLine({}));
    for (bool confirm : {true, false}) {
      dialogs.confirmPrinter = confirm;
      dialogs.messages.clear();
      form.Button9Click();
      QCOMPARE(dialogs.messages, QStringList({TPelmarForm::copiesText()}));
    }
    QCOMPARE(dialogs.printerDialogs, 2);
    QCOMPARE(form.Label2->text(), QStringLiteral("0"));  // no count
  }

  void aboutNoteIsOneLineWithTheVersion() {
    FileTargetPrinter printer(FileTargetPrinter::Kind::Pdf, dir_.filePath(QStringLiteral("out.pdf")));
    FakeDialogs dialogs;
    TPelmarForm form(printer, false, dialogs);
    form.Button3Click();
    form.Button3Click();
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
    QTest::newRow("-f last clears the name") << QStringList{"-f", F, "-p", "-f"} << QStringList{} << "0" << false
                                             << false;
  }
  void startUpReadsTheOptions() {
    QFETCH(QStringList, words);
    QFETCH(QStringList, messages);
    QFETCH(QString, label);
    QFETCH(bool, ticked);
    QFETCH(bool, fileNamed);
    const QString script = fortyRows();
    words.replaceInStrings(QStringLiteral("FORTY"), script);
    FileTargetPrinter printer(FileTargetPrinter::Kind::Pdf, dir_.filePath(QStringLiteral("out.pdf")));
    FakeDialogs dialogs;
    TPelmarForm form(printer, false, dialogs);
    QCOMPARE(form.FormCreate(commandLine(words)), TPelmarForm::StartUp::OpenWindow);
    QCOMPARE(dialogs.messages, messages);
    QCOMPARE(form.Label2->text(), label);
    QCOMPARE(form.CheckBox1->isChecked(), ticked);
    QCOMPARE(printer.orientation(), ticked ? Orientation::Landscape : Orientation::Portrait);
    QCOMPARE(form.ReportFileName.isEmpty(), !fileNamed);
    QCOMPARE(form.exitStatus(), 0);
  }

  void unattendedPrintEndsTheApplication() {
    const QString script = fortyRows();
    const QString pdf = dir_.filePath(QStringLiteral("printed.pdf"));
    FileTargetPrinter printer(FileTargetPrinter::Kind::Pdf, pdf);
    FakeDialogs dialogs;
    TPelmarForm form(printer, false, dialogs);
    // "-f -p": the value of -f is also read as an option in its own turn.
    QCOMPARE(form.FormCreate(commandLine({"-o", "L", "-f", script, "-p", "-d"})), TPelmarForm::StartUp::Quit);
    QCOMPARE(form.exitStatus(), 0);
    QVERIFY(QFile::exists(pdf));
    QVERIFY(!QFile::exists(script));
    QCOMPARE(dialogs.messages, QStringList({QStringLiteral("Пока не задан файл")}));
  }

  void failedUnattendedPrintKeepsWindowAndScript() {
    const QString script = writeScript(QStringLiteral("bad.txt"), "BeginReport\nBeginCell\nHeight 1x\nEndCell\n");
    FileTargetPrinter printer(FileTargetPrinter::Kind::Pdf, dir_.filePath(QStringLiteral("bad.pdf")));
    FakeDialogs dialogs;
    TPelmarForm form(printer, false, dialogs);
    QCOMPARE(form.FormCreate(commandLine({"-f", script, "-p", "-d"})), TPelmarForm::StartUp::OpenWindow);
    QCOMPARE(form.exitStatus(), 1);
    QVERIFY(QFile::exists(script));
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].endsWith(QStringLiteral("bad.txt:3: '1x' is not a valid integer value")));
  }

  void previewShowsOnlyItsOwnPage() {
    FileTargetPrinter printer(FileTargetPrinter::Kind::Pdf, dir_.filePath(QStringLiteral("out.pdf")));
    FakeDialogs dialogs;
    TPelmarForm form(printer, false, dialogs);
    RecordingForm1 form1;
    form.setPreviewWindow(&form1);
    form.FormCreate(commandLine({"-f", fortyRows()}));
    form.Edit2->setText(QStringLiteral("2"));
    form.Button12Click();
    QCOMPARE(form1.shown, 1);
    QVERIFY(form1.imageShown);
    // A4 at 600 dpi is 8 x 11 whole inches: 768 x 1056 at 96 dpi.
    QCOMPARE(form1.imageSize, QSize(877, 1173));
    QCOMPARE(form1.clientSize, QSize(877, 704));
    QCOMPARE(form1.position, QPoint(0, 0));
    QVERIFY(!form1.holdsImage());  // dropped when the window closed
    form.Edit2->setText(QStringLiteral("9"));
    form.Button12Click();
    QCOMPARE(form1.shown, 1);  // a page the report lacks shows nothing
    form.Edit2->setText(QStringLiteral("two"));
    form.Button12Click();
    QCOMPARE(dialogs.messages, QStringList({QStringLiteral("'two' is not a valid integer value")}));
  }

  void printOnePageAndAll() {
    const QString pdf = dir_.filePath(QStringLiteral("pages.pdf"));
    FileTargetPrinter printer(FileTargetPrinter::Kind::Pdf, pdf);
    FakeDialogs dialogs;
    TPelmarForm form(printer, false, dialogs);
    form.FormCreate(commandLine({"-f", fortyRows()}));
    form.Edit2->setText(QStringLiteral("3"));
    form.Button8Click();
    QCOMPARE(printer.pagesPrinted(), 1);
    form.Button1Click();
    QCOMPARE(printer.pagesPrinted(), 3);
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
