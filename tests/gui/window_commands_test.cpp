// The main window's commands other than printing and the preview: the
// script chosen in the open dialog or dropped on the window, the landscape
// box, the printer dialog; and one command at a time, whatever a person does
// while a print runs or when the window is closed during one.
#include <qpa/qwindowsysteminterface.h>

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>
#include <csignal>

#include "surface/stop_request.h"
#include "window_fixture.h"

using namespace cellprint;
using namespace cellprint::test_support;

namespace {

// Answers Qt's own open dialog once it is up: types the name into its name
// field and presses Enter. A dialog that refuses the name (with a message
// box, or by staying open) is cancelled, so the wait ends all the same.
class OpenDialogTyping {
 public:
  explicit OpenDialogTyping(QString typed) : typed_(std::move(typed)) {
    QTimer::singleShot(0, [this] { answer(); });
  }
  QString startFolder;
  QStringList nameFilters;
  bool refused = false;

 private:
  void answer() {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      if (++tries_ < 500) QTimer::singleShot(10, [this] { answer(); });
      return;
    }
    startFolder = dialog->directory().absolutePath();
    nameFilters = dialog->nameFilters();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->setText(typed_);
    QTimer::singleShot(50, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        refused = true;
        box->reject();
      }
    });
    QTest::keyClick(name, Qt::Key_Return);
    if (dialog->isVisible()) {
      refused = true;
      dialog->reject();
    }
  }
  QString typed_;
  int tries_ = 0;
};

}  // namespace

class WindowCommandsTest : public QObject {
  Q_OBJECT

 private:
  ScriptFolder scripts_;

 private slots:
  // Before a script is chosen, each command says so and does nothing else;
  // the landscape box changes the orientation all the same.
  void commandsWithoutAFileSaySo_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("print all") << "printAll"
                               << "Не задан файл" << false;
    QTest::newRow("print one page") << "printPage"
                                    << "Не задан файл" << false;
    QTest::newRow("preview") << "previewPage"
                             << "Не задан файл" << false;
    QTest::newRow("landscape box clicked") << "landscapeBox"
                                           << "Пока не задан файл" << true;
  }
  void commandsWithoutAFileSaySo() {
    QFETCH(QString, command);
    QFETCH(QString, message);
    QFETCH(bool, landscape);
    const QString pdfPath = scripts_.path(QStringLiteral("out.pdf"));
    WindowFixture fixture(pdfPath);
    MainWindow& window = fixture.window;
    fixture.startUp();
    if (command == QLatin1String("landscapeBox")) {
      part<QCheckBox>(window, "landscapeBox")->click();
    } else {
      QVERIFY(QMetaObject::invokeMethod(&window, command.toLatin1().constData(), Qt::DirectConnection));
    }
    QCOMPARE(fixture.dialogs.messages, QStringList{message});
    QCOMPARE(fixture.previewWindow.shown, 0);
    QVERIFY(!QFile::exists(pdfPath));
    QCOMPARE(fixture.printer().orientation(), landscape ? Orientation::Landscape : Orientation::Portrait);
    QCOMPARE(part<QLabel>(window, "pageCountLabel")->text(), QStringLiteral("0"));
  }

  void openFileCountsAndCancelKeepsIt() {
    WindowFixture fixture(scripts_.path(QStringLiteral("out.pdf")));
    MainWindow& window = fixture.window;
    fixture.startUp();
    const QString script = scripts_.fortyRows();
    fixture.dialogs.fileAnswers = {script, std::nullopt};
    window.chooseScript();
    QCOMPARE(window.scriptPath(), script);
    QCOMPARE(part<QLabel>(window, "pageCountLabel")->text(), QStringLiteral("3"));
    QCOMPARE(fixture.dialogs.foldersOffered.first(), QDir::homePath());
    window.chooseScript();  // cancelled
    QCOMPARE(window.scriptPath(), script);
    QCOMPARE(part<QLabel>(window, "pageCountLabel")->text(), QStringLiteral("3"));
    QVERIFY(fixture.dialogs.messages.isEmpty());
  }

  // Qt's open dialog, not native on the offscreen platform: a typed name of
  // no file comes back, from a dialog that starts in the folder given.
  void openDialogTakesANameOfNoFile() {
    const QString folder = scripts_.folder();
    const QString missing = scripts_.path(QStringLiteral("no-such-report.txt"));
    QtDesktopDialogs real;
    OpenDialogTyping typing(QStringLiteral("no-such-report.txt"));
    const std::optional<QString> chosen = real.chooseFile(nullptr, folder);
    QVERIFY(!typing.refused);
    QCOMPARE(chosen, std::optional<QString>(missing));
    QCOMPARE(typing.startFolder, QDir(folder).absolutePath());
    QCOMPARE(typing.nameFilters, QStringList({QStringLiteral("All Files (*)")}));  // every file is offered

    // Chosen in the window, the name is the script and its count says it cannot be opened.
    WindowFixture fixture(scripts_.path(QStringLiteral("out.pdf")));
    fixture.dialogs.openDialog = [&real](QWidget* parent, const QString& start) {
      return real.chooseFile(parent, start);
    };
    OpenDialogTyping typingInWindow(missing);
    fixture.window.chooseScript();
    QVERIFY(!typingInWindow.refused);
    QCOMPARE(fixture.window.scriptPath(), missing);
    QCOMPARE(fixture.dialogs.messages,
             QStringList({QStringLiteral("Cannot open file %1: No such file or directory").arg(missing)}));
  }

  void droppedScriptIsChosenAndCounted() {
    WindowFixture fixture(scripts_.path(QStringLiteral("out.pdf")));
    MainWindow& window = fixture.window;
    fixture.startUp();
    const QString script = scripts_.fortyRows();
    QVERIFY(dropOn(window, QUrl::fromLocalFile(script)));
    QTRY_COMPARE(window.scriptPath(), script);
    QCOMPARE(part<QLabel>(window, "pageCountLabel")->text(), QStringLiteral("3"));
    QVERIFY(fixture.dialogs.foldersOffered.isEmpty());
    // Only a local file is a script.
    QVERIFY(!dropOn(window, QUrl(QStringLiteral("https://example.org/report.txt"))));
    QTest::qWait(50);
    QCOMPARE(window.scriptPath(), script);
    QVERIFY(fixture.dialogs.messages.isEmpty());
  }

  void tickingAndUntickingCountsTwice() {
    WindowFixture fixture(scripts_.path(QStringLiteral("out.pdf")));
    MainWindow& window = fixture.window;
    fixture.startUp({QStringLiteral("-f"), scripts_.fortyRows()});
    QCOMPARE(part<QLabel>(window, "pageCountLabel")->text(), QStringLiteral("3"));
    part<QCheckBox>(window, "landscapeBox")->click();
    QCOMPARE(part<QLabel>(window, "pageCountLabel")->text(), QStringLiteral("4"));
    QCOMPARE(fixture.printer().orientation(), Orientation::Landscape);
    part<QCheckBox>(window, "landscapeBox")->click();
    QCOMPARE(part<QLabel>(window, "pageCountLabel")->text(), QStringLiteral("3"));
    QCOMPARE(fixture.printer().orientation(), Orientation::Portrait);
  }

  void printerDialogAlwaysEndsWithTheCopiesNote() {
    WindowFixture fixture(scripts_.path(QStringLiteral("out.pdf")));
    MainWindow& window = fixture.window;
    fixture.startUp();
    for (bool confirm : {true, false}) {
      fixture.dialogs.confirmPrinter = confirm;
      fixture.dialogs.messages.clear();
      window.choosePrinter();
      QCOMPARE(fixture.dialogs.messages, QStringList({MainWindow::copiesText()}));
    }
    QCOMPARE(fixture.dialogs.printerDialogs, 2);
    QCOMPARE(part<QLabel>(window, "pageCountLabel")->text(), QStringLiteral("0"));  // no count
  }

  // What a person can do while print-all runs, done as its second page begins
  // (and so before the progress dialog shows and blocks the window).
  void commandsDuringAPrintDoNothing_data() {
    QTest::addColumn<QString>("action");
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
    const QString script = scripts_.fortyRows();
    const QString other = scripts_.steppedRows();
    const QString pdfPath = scripts_.path(QStringLiteral("during.pdf"));
    QFile::remove(pdfPath);
    WindowFixture fixture(pdfPath);
    MainWindow& window = fixture.window;
    RecordingDialogs& dialogs = fixture.dialogs;
    dialogs.fileAnswers = {other};
    fixture.startUp({"-f", script});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* printAllButton = part<QPushButton>(window, "printAllButton");
    auto* landscapeBox = part<QCheckBox>(window, "landscapeBox");
    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(other)});
    bool disabledAtOnce = false, acted = false;
    fixture.target->onPage = [&](int page) {
      if (page == 1 && !acted) disabledAtOnce = !printAllButton->isEnabled() && !landscapeBox->isEnabled();
      if (page != 2 || acted) return;
      acted = true;
      if (action == QLatin1String("click print-all twice")) {
        QTest::mouseClick(printAllButton, Qt::LeftButton);
        QTest::qWait(250);
        QTest::mouseClick(printAllButton, Qt::LeftButton);
      } else if (action == QLatin1String("queue print-all twice")) {
        QMetaObject::invokeMethod(&window, "printAll", Qt::QueuedConnection);
        QMetaObject::invokeMethod(&window, "printAll", Qt::QueuedConnection);
      } else if (action == QLatin1String("print one page")) {
        QTest::mouseClick(part<QPushButton>(window, "printPageButton"), Qt::LeftButton);
        QMetaObject::invokeMethod(&window, "printPage", Qt::QueuedConnection);
      } else if (action == QLatin1String("click landscape")) {
        QTest::mouseClick(landscapeBox, Qt::LeftButton);
      } else if (action == QLatin1String("tick landscape")) {
        landscapeBox->setChecked(true);
      } else if (action == QLatin1String("queue the others")) {
        for (const char* command : {"chooseScript", "choosePrinter", "previewPage", "showAbout", "setLandscape"}) {
          QMetaObject::invokeMethod(&window, command, Qt::QueuedConnection);
        }
      } else if (action == QLatin1String("drop")) {
        dropOnto(window, dragged);  // dragged in before the print began
      }
    };
    if (action == QLatin1String("drop")) QVERIFY(dragOnto(window, dragged));
    QTest::mouseClick(printAllButton, Qt::LeftButton);
    QVERIFY(disabledAtOnce);
    // One job with every page, ended, not aborted.
    QCOMPARE(fixture.target->jobs, 1);
    QCOMPARE(fixture.target->pages, 3);
    QVERIFY(!fixture.target->aborted);
    QVERIFY(QFile::exists(pdfPath));
    QCOMPARE(part<QStatusBar>(window, "statusBar")->currentMessage(), QStringLiteral("Отправлено страниц: 3"));
    // Nothing else happened.
    QVERIFY(!landscapeBox->isChecked());
    QCOMPARE(fixture.printer().orientation(), Orientation::Portrait);
    QCOMPARE(window.scriptPath(), script);
    QCOMPARE(part<QLabel>(window, "pageCountLabel")->text(), QStringLiteral("3"));
    QVERIFY(dialogs.foldersOffered.isEmpty());
    QCOMPARE(dialogs.printerDialogs, 0);
    QCOMPARE(fixture.previewWindow.shown, 0);
    QVERIFY(dialogs.messages.isEmpty());
    // And the window takes commands again.
    QVERIFY(printAllButton->isEnabled());
    QTest::mouseClick(landscapeBox, Qt::LeftButton);
    QCOMPARE(fixture.printer().orientation(), Orientation::Landscape);
    QCOMPARE(part<QLabel>(window, "pageCountLabel")->text(), QStringLiteral("4"));
  }

  // However the window is asked to close during a print (by the program, by
  // the window system's close request as a window manager sends it, or by a
  // stop signal), the print is cancelled, its job aborted, and the window goes.
  void closingDuringAPrintCancelsIt_data() {
    QTest::addColumn<bool>("fromPreview");
    QTest::addColumn<QString>("closedBy");
    QTest::newRow("print-all, closed by the program") << false << "program";
    QTest::newRow("print-all, the window system's close request") << false << "window system";
    QTest::newRow("print-all, SIGTERM") << false << "signal";
    QTest::newRow("the preview's print of its page, closed by the program") << true << "program";
    QTest::newRow("the preview's print of its page, SIGTERM") << true << "signal";
  }
  void closingDuringAPrintCancelsIt() {
    QFETCH(bool, fromPreview);
    QFETCH(QString, closedBy);
    const QString pdfPath = scripts_.path(QStringLiteral("closed.pdf"));
    QFile::remove(pdfPath);
    WindowFixture fixture(pdfPath);
    MainWindow& window = fixture.window;
    RecordingPreviewWindow& previewWindow = fixture.previewWindow;
    fixture.startUp({"-f", scripts_.fortyRows()});
    // The progress dialog is up from the first page, as in a long print.
    window.setProgressDelay(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A print of all pages is closed on its page 2, with the progress dialog
    // up over the window; the preview's print of its one page, on that page.
    const int closedOnPage = fromPreview ? 1 : 2;
    fixture.target->onPage = [&](int page) {
      if (page != closedOnPage) return;
      if (!fromPreview) {
        const auto* progress = window.findChild<QProgressDialog*>();
        QVERIFY(progress != nullptr && progress->isVisible());
      }
      if (closedBy == QLatin1String("program")) {
        QVERIFY(!window.close());  // the close waits for the print
      } else if (closedBy == QLatin1String("window system")) {
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window.windowHandle());
        QVERIFY(window.isVisible());  // the close waits for the print
      } else {
        requestStop(SIGTERM);
      }
    };
    if (fromPreview) {
      previewWindow.whileShown = [](RecordingPreviewWindow& preview) {
        QTest::keyClick(&preview, Qt::Key_P, Qt::ControlModifier);
      };
      window.previewPage();
      QCOMPARE(previewWindow.shown, 1);
    } else {
      window.printAll();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
    clearStopRequest();
    QVERIFY(!previewWindow.isVisible());
    QCOMPARE(fixture.target->jobs, 1);
    QCOMPARE(fixture.target->pages, closedOnPage);  // nothing was printed past the page the close came on
    QVERIFY(fixture.target->aborted);
    QVERIFY(!QFile::exists(pdfPath));
    QVERIFY(fixture.dialogs.messages.isEmpty());  // a cancel says nothing
  }
};

QTEST_MAIN(WindowCommandsTest)
#include "window_commands_test.moc"
