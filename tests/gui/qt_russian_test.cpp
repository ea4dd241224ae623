// The dialogs the window opens speak Russian with Qt's own translations,
// while the reasons Qt gives inside cellprint's messages stay English.
#include "app/qt_russian.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

using namespace cellprint;

class QtRussianTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before the other slots and skips them if it fails, so a machine without the
  // translations reports that one cause. The probe only tests loading; the call after it puts the
  // texts to use.
  void initTestCase() {
    QtRussianTexts probe;
    QVERIFY2(probe.load(), "Qt's Russian translations (qt6-translations-l10n) are not installed");
    useQtRussianTexts();
  }

  void thePrintDialogSpeaksRussian() {
    QPrinter printer;
    QPrintDialog dialog(&printer);
    const auto boxes = dialog.findChildren<QDialogButtonBox*>();
    QStringList texts;
    for (const QDialogButtonBox* box : boxes) {
      // The ampersand marks the shortcut letter and would spoil the comparison with the plain
      // words.
      for (const QAbstractButton* button : box->buttons()) texts << button->text().remove(QLatin1Char('&'));
    }
    // On failure the message lists every button text found.
    QVERIFY2(texts.contains(QStringLiteral("Печать")), qPrintable(texts.join(QStringLiteral(", "))));
    QVERIFY2(texts.contains(QStringLiteral("Отмена")), qPrintable(texts.join(QStringLiteral(", "))));
    QVERIFY(!texts.contains(QStringLiteral("Print")));
  }

  void reasonsInMessagesStayEnglish() {
    QFile missing(QStringLiteral("/nonexistent-folder/report.txt"));
    // The open has to fail first, since that is what sets errorString().
    QVERIFY(!missing.open(QIODevice::ReadOnly));
    QVERIFY2(missing.errorString() == QStringLiteral("No such file or directory"), qPrintable(missing.errorString()));
    QCOMPARE(QCoreApplication::translate("QIODevice", "Permission denied"), QStringLiteral("Permission denied"));
  }
};

QTEST_MAIN(QtRussianTest)
#include "qt_russian_test.moc"
