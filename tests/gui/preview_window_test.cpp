// The preview from the main window: the page shown and the window's size,
// page turns in place, zoom, the print of the page shown, and pages that look
// the same whatever was shown before them.
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QWheelEvent>
#include <QtTest>
#include <map>

#include "window_fixture.h"

using namespace cellprint;
using namespace cellprint::test_support;

class PreviewWindowTest : public QObject {
  Q_OBJECT

 private:
  ScriptFolder scripts_;

  // The preview of a page as the window shows it.
  static QImage previewImage(WindowFixture& fixture, int page) {
    QImage seen;
    fixture.previewWindow.whileShown = [&](RecordingPreviewWindow& preview) { seen = preview.shownImage(); };
    part<QLineEdit>(fixture.window, "pageField")->setText(QString::number(page));
    fixture.window.previewPage();
    return seen;
  }
  // The same page previewed in a fresh window.
  QImage freshPreview(const QString& script, int page) {
    WindowFixture fixture(scripts_.path(QStringLiteral("fresh.pdf")));
    fixture.startUp({"-f", script});
    return previewImage(fixture, page);
  }

 private slots:
  void previewShowsOnlyItsOwnPage() {
    WindowFixture fixture(scripts_.path(QStringLiteral("out.pdf")));
    MainWindow& window = fixture.window;
    RecordingPreviewWindow& previewWindow = fixture.previewWindow;
    fixture.startUp({"-f", scripts_.fortyRows()});
    part<QLineEdit>(window, "pageField")->setText(QStringLiteral("2"));
    window.previewPage();
    QCOMPARE(previewWindow.shown, 1);
    QVERIFY(previewWindow.imageShown);
    QCOMPARE(previewWindow.caption, QStringLiteral("Просмотр: страница 2 из 3"));
    // A4 at 600 dpi is 8 x 11 whole inches: 768 x 1056 at 96 dpi.
    QCOMPARE(previewWindow.imageSize, QSize(877, 1173));
    QCOMPARE(previewWindow.clientSize, QSize(877, 704));
    QCOMPARE(previewWindow.position, QPoint(0, 0));
    QVERIFY(!previewWindow.holdsImage());  // dropped when the window closed
    part<QLineEdit>(window, "pageField")->setText(QStringLiteral("9"));
    window.previewPage();
    QCOMPARE(previewWindow.shown, 1);  // a page the report lacks shows nothing
    part<QLineEdit>(window, "pageField")->setText(QStringLiteral("two"));
    window.previewPage();
    QCOMPARE(fixture.dialogs.messages, QStringList({QStringLiteral("'two' is not a valid integer value")}));
  }

  // Paging keys inside the preview: each turn runs the preview for its page in
  // place, in the one modal display, within the pages counted.
  void previewTurnsPagesInPlace() {
    WindowFixture fixture(scripts_.path(QStringLiteral("out.pdf")));
    MainWindow& window = fixture.window;
    fixture.startUp({"-f", scripts_.steppedRows()});
    QCOMPARE(window.pageCount(), std::optional<int>(3));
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
    fixture.previewWindow.whileShown = [&](RecordingPreviewWindow& preview) {
      images[1] = preview.shownImage();
      const QRect opened = preview.geometry();
      bool toScrollArea = false;
      for (const auto& turn : turns) {
        // Keys go to the scroll area, which has the focus, and to the window itself.
        QWidget* target = toScrollArea ? static_cast<QWidget*>(preview.scrollArea()) : &preview;
        toScrollArea = !toScrollArea;
        QTest::keyClick(target, static_cast<Qt::Key>(turn.key), turn.modifiers);
        const QString expected = QStringLiteral("Просмотр: страница %1 из 3").arg(turn.page);
        if (preview.page() != turn.page || preview.windowTitle() != expected ||
            part<QLineEdit>(window, "pageField")->text() != QString::number(turn.page) ||
            preview.geometry() != opened) {
          failures << QStringLiteral("key %1: page %2, caption %3")
                          .arg(turn.key)
                          .arg(preview.page())
                          .arg(preview.windowTitle());
        }
        if (images.count(turn.page) == 0) {
          images[turn.page] = preview.shownImage();
        } else if (images[turn.page] != preview.shownImage()) {
          failures << QStringLiteral("page %1 looked different when turned to again").arg(turn.page);
        }
      }
    };
    window.previewPage();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QCOMPARE(fixture.previewWindow.shown, 1);
    QCOMPARE(fixture.previewWindow.caption, QStringLiteral("Просмотр: страница 1 из 3"));
    QVERIFY(images[1] != images[2] && images[2] != images[3] && images[1] != images[3]);
    QVERIFY(fixture.dialogs.messages.isEmpty());
    // The page turned to is the page the preview shows when opened on it.
    for (int page : {2, 3}) QCOMPARE(previewImage(fixture, page), images[page]);
  }

  // Without a count (it failed on page 3), the preview turns on while the
  // pass finds pages; a turn that fails says why and keeps the page shown.
  void previewWithoutACountTurnsWhileThereArePages() {
    WindowFixture fixture(scripts_.path(QStringLiteral("out.pdf")));
    MainWindow& window = fixture.window;
    const QStringList& messages = fixture.dialogs.messages;
    fixture.startUp({"-f", scripts_.steppedRows(QStringLiteral("bad-page-3.txt"), 30)});
    QCOMPARE(messages.size(), 1);  // the count's failure
    QCOMPARE(window.pageCount(), std::nullopt);
    QStringList captions;
    fixture.previewWindow.whileShown = [&](RecordingPreviewWindow& preview) {
      captions << preview.windowTitle();
      for (int key : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_End}) {
        QTest::keyClick(&preview, static_cast<Qt::Key>(key));
        captions << preview.windowTitle();
      }
    };
    window.previewPage();
    QCOMPARE(captions, QStringList({QStringLiteral("Просмотр: страница 1"), QStringLiteral("Просмотр: страница 2"),
                                    QStringLiteral("Просмотр: страница 2"), QStringLiteral("Просмотр: страница 2")}));
    QCOMPARE(messages.size(), 2);
    QVERIFY(messages[1].endsWith(QStringLiteral("'1x' is not a valid integer value")));
    QCOMPARE(part<QLineEdit>(window, "pageField")->text(), QStringLiteral("2"));
  }

  void previewZooms() {
    WindowFixture fixture(scripts_.path(QStringLiteral("out.pdf")));
    fixture.startUp({"-f", scripts_.steppedRows()});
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
    fixture.previewWindow.whileShown = [&](RecordingPreviewWindow& preview) {
      designed = preview.shownImageSize();
      for (const auto& step : steps) {
        for (int i = 0; i < std::abs(step.times); ++i) {
          if (step.key != 0) {
            QTest::keyClick(preview.scrollArea(), static_cast<Qt::Key>(step.key), Qt::ControlModifier);
          } else {
            QWidget* viewport = preview.scrollArea()->viewport();
            QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(),
                              QPoint(0, step.times > 0 ? 120 : -120), Qt::NoButton, Qt::ControlModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
          }
        }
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
    fixture.window.previewPage();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QCOMPARE(designed, QSize(877, 1173));
  }

  // A page previewed in a window whose scratch canvas and page starts have
  // seen other pages equals the same page previewed in a fresh window.
  void aPageLooksTheSameWhateverWasShownBefore() {
    // Pages 1 and 2 take their text size from the canvas they start on.
    const QString script = scripts_.write(QStringLiteral("four.txt"), ScriptFolder::fourPages());
    WindowFixture fixture(scripts_.path(QStringLiteral("out.pdf")));
    fixture.startUp({"-f", script});
    QCOMPARE(fixture.window.pageCount(), std::optional<int>(4));
    const QImage second = freshPreview(script, 2);
    QVERIFY(!second.isNull());
    // Page 4 leaves the scratch canvas with the larger text size of page 3.
    QVERIFY(!previewImage(fixture, 4).isNull());
    QVERIFY(previewImage(fixture, 2) == second);
    QVERIFY(previewImage(fixture, 3) == freshPreview(script, 3));
    QVERIFY(fixture.dialogs.messages.isEmpty());
  }

  void aScriptChangedSinceItsCountIsShownAsItIsNow() {
    const QString script = scripts_.write(QStringLiteral("changing.txt"), ScriptFolder::fourPages("10"));
    WindowFixture fixture(scripts_.path(QStringLiteral("out.pdf")));
    fixture.startUp({"-f", script});
    const QImage before = previewImage(fixture, 2);
    // Same size, other first text size: the page starts the count found no longer hold.
    QTest::qWait(20);
    scripts_.write(QStringLiteral("changing.txt"), ScriptFolder::fourPages("14"));
    const QImage after = previewImage(fixture, 2);
    QVERIFY(after != before);
    QVERIFY(after == freshPreview(script, 2));
  }

  // Ctrl+P in the preview prints the page shown, as the window prints that page alone.
  void previewPrintsThePageShown() {
    const QString pattern = scripts_.path(QStringLiteral("shown-%d.png"));
    WindowFixture fixture(new CountingFileTarget(pattern, FileTargetPrinter::Kind::Png, 100));
    MainWindow& window = fixture.window;
    CountingFileTarget& target = *fixture.target;
    fixture.startUp({"-f", scripts_.steppedRows()});
    // Pages as the window prints them alone.
    QImage alone[3];
    for (int page : {1, 2}) {
      target.setPath(scripts_.path(QStringLiteral("alone-%1-%d.png").arg(page)));
      part<QLineEdit>(window, "pageField")->setText(QString::number(page));
      window.printPage();
      alone[page] = QImage(scripts_.path(QStringLiteral("alone-%1-1.png").arg(page)));
    }
    QVERIFY(!alone[1].isNull() && alone[1] != alone[2]);
    part<QLineEdit>(window, "pageField")->setText(QStringLiteral("1"));
    target.setPath(pattern);
    fixture.previewWindow.whileShown = [&](RecordingPreviewWindow& preview) {
      QTest::keyClick(&preview, Qt::Key_PageDown);
      QTest::keyClick(&preview, Qt::Key_P, Qt::ControlModifier);
    };
    const int jobsBefore = target.jobs;
    window.previewPage();
    QCOMPARE(target.jobs, jobsBefore + 1);
    QCOMPARE(QImage(scripts_.path(QStringLiteral("shown-1.png"))), alone[2]);
    QCOMPARE(part<QStatusBar>(window, "statusBar")->currentMessage(), QStringLiteral("Отправлено страниц: 1"));
  }
};

QTEST_MAIN(PreviewWindowTest)
#include "preview_window_test.moc"
