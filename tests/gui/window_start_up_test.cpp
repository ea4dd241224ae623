// Start-up in the window: the short options read in their order, with the
// landscape box's counts in between, and the unattended print that ends the
// application when it went well.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QtTest>

#include "window_fixture.h"

using namespace cellprint;
using namespace cellprint::test_support;

class WindowStartUpTest : public QObject {
  Q_OBJECT

 private:
  ScriptFolder scripts_;

 private slots:
  // FORTY stands for a script of three pages portrait, four landscape.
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
    words.replaceInStrings(QStringLiteral("FORTY"), scripts_.fortyRows());
    WindowFixture fixture(scripts_.path(QStringLiteral("out.pdf")));
    MainWindow& window = fixture.window;
    const WindowStartUp startUp = fixture.startUp(words);
    QVERIFY(startUp.openWindow);
    QCOMPARE(startUp.status, ExitStatus::Done);
    QCOMPARE(fixture.dialogs.messages, messages);
    QCOMPARE(part<QLabel>(window, "pageCountLabel")->text(), label);
    QCOMPARE(part<QCheckBox>(window, "landscapeBox")->isChecked(), ticked);
    QCOMPARE(fixture.printer().orientation(), ticked ? Orientation::Landscape : Orientation::Portrait);
    QCOMPARE(window.scriptPath().isEmpty(), !fileNamed);
  }

  // "-p" prints at start-up: a print that went well ends the application
  // (and "-d" deletes the script); a failure keeps the window and the script,
  // and the process ends with status 1 once the window is closed. SCRIPT
  // stands for the script; each message ends as given.
  void unattendedPrint_data() {
    QTest::addColumn<QByteArray>("script");  // empty: forty rows, three pages
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<bool>("openWindow");
    QTest::addColumn<ExitStatus>("status");
    QTest::addColumn<int>("pages");  // printed; 0: nothing written
    QTest::addColumn<bool>("scriptKept");
    QTest::addColumn<QStringList>("messages");
    // "-f -p": the value of -f is also read as an option in its own turn.
    QTest::newRow("landscape, deleting the script")
        << QByteArray() << QStringList{"-o", "L", "-f", "SCRIPT", "-p", "-d"} << false << ExitStatus::Done << 4 << false
        << QStringList{QStringLiteral("Пока не задан файл")};
    QTest::newRow("one page") << QByteArray() << QStringList{"-f", "SCRIPT", "-p", "--page", "2"} << false
                              << ExitStatus::Done << 1 << true << QStringList{};
    QTest::newRow("a script that fails") << QByteArray("BeginReport\nBeginCell\nHeight 1x\nEndCell\n")
                                         << QStringList{"-f", "SCRIPT", "-p", "-d"} << true << ExitStatus::ReportFailed
                                         << 0 << true
                                         << QStringList{QStringLiteral("bad.txt:3: '1x' is not a valid integer value")};
  }
  void unattendedPrint() {
    QFETCH(QByteArray, script);
    QFETCH(QStringList, words);
    QFETCH(bool, openWindow);
    QFETCH(ExitStatus, status);
    QFETCH(int, pages);
    QFETCH(bool, scriptKept);
    QFETCH(QStringList, messages);
    const QString path = script.isEmpty() ? scripts_.fortyRows() : scripts_.write(QStringLiteral("bad.txt"), script);
    words.replaceInStrings(QStringLiteral("SCRIPT"), path);
    const QString pdfPath = scripts_.path(QStringLiteral("printed.pdf"));
    QFile::remove(pdfPath);
    WindowFixture fixture(pdfPath);
    const WindowStartUp startUp = fixture.startUp(words);
    QCOMPARE(startUp.openWindow, openWindow);
    QCOMPARE(startUp.status, status);
    QCOMPARE(QFile::exists(pdfPath), pages > 0);
    if (pages > 0) QCOMPARE(fixture.target->pages, pages);
    QCOMPARE(QFile::exists(path), scriptKept);
    const QStringList& shown = fixture.dialogs.messages;
    QCOMPARE(shown.size(), messages.size());
    for (int i = 0; i < shown.size(); ++i) QVERIFY2(shown[i].endsWith(messages[i]), qPrintable(shown[i]));
  }
};

QTEST_MAIN(WindowStartUpTest)
#include "window_start_up_test.moc"
