// The main window as it opens: its controls, their texts, places and tab
// order, and captions that are never cut or wrapped at any font size. Run
// again with QT_SCALE_FACTOR=2 for a screen of 200 %.
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include "window_fixture.h"

using namespace cellprint;
using namespace cellprint::test_support;

namespace {

// Whether a control shows its whole text on one line: it has at least the
// room it asks for, and a label keeps to one line.
QString cutOrWrapped(QWidget& control) {
  const QSize needed = control.sizeHint();
  if (auto* label = qobject_cast<QLabel*>(&control)) {
    if (label->wordWrap()) return QStringLiteral("wraps its words");
    if (label->height() >= 2 * label->fontMetrics().lineSpacing()) return QStringLiteral("is two lines high");
  }
  if (auto* button = qobject_cast<QPushButton*>(&control); button && button->objectName() == "aboutButton") {
    // A fixed square with a fixed small font: its one character fits inside.
    const QRect text = button->fontMetrics().boundingRect(button->text());
    if (text.width() + 4 > button->width() || text.height() > button->height()) {
      return QStringLiteral("cuts its %1 x %2 text").arg(text.width()).arg(text.height());
    }
    return {};
  }
  if (auto* field = qobject_cast<QLineEdit*>(&control)) {
    // A line edit asks for room for a long text: its own text has to fit.
    const int textWidth = field->fontMetrics().horizontalAdvance(field->text());
    if (field->height() < needed.height() || field->width() < textWidth + 8) {
      return QStringLiteral("is %1 x %2 for its text").arg(field->width()).arg(field->height());
    }
    return {};
  }
  if (control.width() < needed.width() || control.height() < needed.height()) {
    return QStringLiteral("is %1 x %2 for %3 x %4")
        .arg(control.width())
        .arg(control.height())
        .arg(needed.width())
        .arg(needed.height());
  }
  return {};
}

}  // namespace

class WindowLayoutTest : public QObject {
  Q_OBJECT

 private:
  ScriptFolder scripts_;

 private slots:
  // At its own 13-pixel font the window has its designed size, and the
  // controls the design makes larger than they need are in their designed places.
  void freshStartShowsTheDesignedWindow() {
    WindowFixture fixture(scripts_.path(QStringLiteral("out.pdf")));
    MainWindow& window = fixture.window;
    const WindowStartUp startUp = fixture.startUp();
    QVERIFY(startUp.openWindow);
    QCOMPARE(startUp.status, ExitStatus::Done);
    QCOMPARE(window.windowTitle(), QStringLiteral("Печать"));
    QCOMPARE(window.font().pixelSize(), 13);
    QCOMPARE(window.size(), QSize(414, 253));
    QCOMPARE(window.minimumSize(), window.maximumSize());  // not resizable
    QCOMPARE(part<QLabel>(window, "pageCountLabel")->text(), QStringLiteral("0"));
    QCOMPARE(part<QLineEdit>(window, "pageField")->text(), QStringLiteral("1"));
    QCOMPARE(part<QLabel>(window, "pageCountTitle")->text(), QStringLiteral("Страниц:"));
    QCOMPARE(part<QLabel>(window, "pageFieldTitle")->text(), QStringLiteral("Номер  стр."));
    QVERIFY(!part<QCheckBox>(window, "landscapeBox")->isChecked());
    QVERIFY(fixture.dialogs.messages.isEmpty());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Run with QT_SCALE_FACTOR, the screen's pixels are that many to the window's.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
      QCOMPARE(window.devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
    const struct {
      QWidget* control;
      QRect rect;
      QString caption;
    } designed[] = {
        {part<QPushButton>(window, "choosePrinterButton"), {8, 8, 241, 41}, QStringLiteral("Выбор принтера")},
        {part<QPushButton>(window, "chooseScriptButton"), {264, 8, 113, 41}, QStringLiteral("Задать файл")},
        {part<QPushButton>(window, "previewButton"), {8, 88, 129, 49}, QStringLiteral("Просмотр")},
        {part<QPushButton>(window, "printPageButton"), {240, 88, 137, 49}, QStringLiteral("Печать одной стр.")},
        {part<QPushButton>(window, "printAllButton"), {8, 144, 369, 57}, QStringLiteral("Печатать все страницы")},
        {part<QPushButton>(window, "aboutButton"), {344, 208, 17, 17}, QStringLiteral("?")},
        {part<QLineEdit>(window, "pageField"), {144, 88, 81, 24}, QString()},
    };
    for (const auto& c : designed) {
      QCOMPARE(c.control->geometry(), c.rect);
      if (auto* b = qobject_cast<QAbstractButton*>(c.control)) QCOMPARE(b->text(), c.caption);
    }
    // The box is as wide as its caption needs, at least the designed 209.
    auto* landscapeBox = part<QCheckBox>(window, "landscapeBox");
    QCOMPARE(landscapeBox->text(), QStringLiteral("Альбом (Горизонт.ориент.)"));
    QCOMPARE(landscapeBox->pos(), QPoint(8, 208));
    QCOMPARE(landscapeBox->height(), 25);
    QVERIFY(landscapeBox->width() >= 209);
    QCOMPARE(part<QLabel>(window, "pageCountTitle")->pos(), QPoint(8, 56));
    QCOMPARE(part<QLabel>(window, "pageCountLabel")->pos(), QPoint(88, 56));
    QCOMPARE(part<QLabel>(window, "pageFieldTitle")->pos(), QPoint(144, 112));
    // The status bar along the bottom edge, at least the designed 19 high.
    const QRect status = part<QStatusBar>(window, "statusBar")->geometry();
    QCOMPARE(status.bottomRight(), QPoint(413, 252));
    QCOMPARE(status.left(), 0);
    QVERIFY(status.height() >= 19);
    QCOMPARE(part<QLineEdit>(window, "pageField")->palette().color(QPalette::Base), QColor(255, 251, 240));
    QCOMPARE(part<QPushButton>(window, "aboutButton")->font().pixelSize(), 9);
    // Tab order from the print-all button, which has the focus when the window opens.
    QCOMPARE(QApplication::focusWidget(), part<QPushButton>(window, "printAllButton"));
    const QWidget* expected[] = {part<QLineEdit>(window, "pageField"),
                                 part<QPushButton>(window, "printPageButton"),
                                 part<QPushButton>(window, "choosePrinterButton"),
                                 part<QCheckBox>(window, "landscapeBox"),
                                 part<QPushButton>(window, "previewButton"),
                                 part<QPushButton>(window, "chooseScriptButton"),
                                 part<QPushButton>(window, "aboutButton")};
    QWidget* w = part<QPushButton>(window, "printAllButton");
    for (const QWidget* next : expected) {
      w = w->nextInFocusChain();
      while (!w->isVisible() || w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
      QCOMPARE(w, next);
    }
  }

  // At any font the controls keep their arrangement, none covers another or
  // leaves the window, and no caption is cut or wrapped: the window grows.
  void noCaptionIsCutOrWrapped_data() {
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QString>("pageCount");  // a long count widens its label
    QTest::newRow("13 px, the window's own") << 13 << "3";
    QTest::newRow("17 px") << 17 << "3";
    QTest::newRow("26 px, doubled") << 26 << "3";
    QTest::newRow("40 px") << 40 << "3";
    QTest::newRow("13 px, a count of seven digits") << 13 << "1234567";
    QTest::newRow("26 px, a count of seven digits") << 26 << "1234567";
  }
  void noCaptionIsCutOrWrapped() {
    QFETCH(int, pixels);
    QFETCH(QString, pageCount);
    WindowFixture fixture(scripts_.path(QStringLiteral("out.pdf")));
    MainWindow& window = fixture.window;
    fixture.startUp();
    QFont font = window.font();
    font.setPixelSize(pixels);
    window.setFont(font);
    part<QLabel>(window, "pageCountLabel")->setText(pageCount);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();  // the layout takes the new font and text

    QVERIFY(window.width() >= 414 && window.height() >= 253);
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.size(), window.minimumSize());
    auto* choosePrinter = part<QWidget>(window, "choosePrinterButton");
    auto* chooseScript = part<QWidget>(window, "chooseScriptButton");
    auto* countTitle = part<QWidget>(window, "pageCountTitle");
    auto* count = part<QWidget>(window, "pageCountLabel");
    auto* preview = part<QWidget>(window, "previewButton");
    auto* field = part<QWidget>(window, "pageField");
    auto* fieldTitle = part<QWidget>(window, "pageFieldTitle");
    auto* printPage = part<QWidget>(window, "printPageButton");
    auto* printAll = part<QWidget>(window, "printAllButton");
    auto* landscape = part<QWidget>(window, "landscapeBox");
    auto* about = part<QWidget>(window, "aboutButton");
    auto* status = part<QWidget>(window, "statusBar");
    const QList<QWidget*> controls{choosePrinter, chooseScript, countTitle, count,     preview, field,
                                   fieldTitle,    printPage,    printAll,   landscape, about,   status};
    QStringList failures;
    for (QWidget* control : controls) {
      if (const QString fault = cutOrWrapped(*control); !fault.isEmpty()) {
        failures << control->objectName() + QLatin1Char(' ') + fault;
      }
      if (!window.rect().contains(control->geometry())) failures << control->objectName() + " leaves the window";
      for (QWidget* other : controls) {
        if (other != control && control->geometry().intersects(other->geometry())) {
          failures << control->objectName() + " covers " + other->objectName();
        }
      }
    }
    // a is left of b on the same row, with a gap; a is above b.
    const auto leftOf = [&](QWidget* a, QWidget* b) {
      if (a->x() + a->width() + 4 > b->x() || a->y() != b->y()) {
        failures << a->objectName() + " is not left of " + b->objectName() + " on its row";
      }
    };
    const auto above = [&](QWidget* a, QWidget* b) {
      if (a->geometry().bottom() >= b->y()) failures << a->objectName() + " is not above " + b->objectName();
    };
    leftOf(choosePrinter, chooseScript);
    above(choosePrinter, countTitle);
    leftOf(countTitle, count);
    above(countTitle, preview);
    leftOf(preview, field);
    leftOf(field, printPage);
    above(field, fieldTitle);
    if (fieldTitle->x() != field->x()) failures << QStringLiteral("the page field's title is not under it");
    above(fieldTitle, printAll);
    above(preview, printAll);
    above(printPage, printAll);
    above(printAll, landscape);
    leftOf(landscape, about);
    above(landscape, status);
    // The left column lines up; the status bar runs along the bottom edge.
    for (QWidget* first : {countTitle, preview, printAll, landscape}) {
      if (first->x() != choosePrinter->x()) failures << first->objectName() + " is out of the left column";
    }
    if (status->geometry() != QRect(0, window.height() - status->height(), window.width(), status->height())) {
      failures << QStringLiteral("the status bar is not along the bottom edge");
    }
    // The right edges of the rows of buttons line up too.
    for (QWidget* last : {printPage, printAll}) {
      if (last->geometry().right() != chooseScript->geometry().right()) {
        failures << last->objectName() + " ends out of line with " + chooseScript->objectName();
      }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
  }

  // The one-line note about the program, with the build's version.
  void aboutNoteIsOneLineWithTheVersion() {
    WindowFixture fixture(scripts_.path(QStringLiteral("out.pdf")));
    fixture.window.showAbout();
    fixture.window.showAbout();
    const QStringList& messages = fixture.dialogs.messages;
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0], messages[1]);
    QCOMPARE(messages[0], MainWindow::aboutText());
    QVERIFY(messages[0].contains(QStringLiteral("(версия 2.1)")));
    QVERIFY(!messages[0].contains(QLatin1Char('\n')));
  }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
