/*
 * Lays out the main window and runs its commands on one shared state: the script name, the
 * printer, the encoding and the exit status. Commands that count, print or preview do their work
 * inside reportFailures, while the helpers they share throw to it. FormCreate uses the same
 * helpers at start-up: it reads the options first, then either prints and asks to quit or counts
 * the pages and lets the window open. With the fallback printer, aimFallbackPrinter has to run
 * before a print, because the PDF's path follows the current script name.
 */
#include "app/pelmar_form.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>

#include "app/batch_run.h"
#include "app/option_loop.h"
#include "app/preview_window.h"
#include "app/printer_choice.h"
#include "app/progress_dialog.h"
#include "engine/report_error.h"
#include "engine/str_to_int.h"
#include "passes/count_pages_pass.h"
#include "passes/preview_pass.h"
#include "passes/print_all_pass.h"
#include "passes/print_page_pass.h"
#include "surface/file_target.h"
#include "surface/qt_page_image.h"
#include "surface/qt_printer.h"

namespace cellprint {
namespace {

// The landscape box as start-up drives it: a change of state runs the
// orientation command at once, and its failure ends start-up where it stands.
class WindowLandscapeBox final : public LandscapeBox {
 public:
  WindowLandscapeBox(QCheckBox* box, std::function<void()> command) : box_(box), command_(std::move(command)) {}
  bool ticked() const override { return box_->isChecked(); }
  void setTicked(bool ticked) override {
    // A repeated "-o" with the same orientation stops here, so the pages are not counted again.
    if (box_->isChecked() == ticked) return;
    {
      // With signals on, toggled would run CheckBox1Click, which shows a failure itself and lets
      // the option loop go on. Blocked, the command below runs once and its exception leaves the
      // loop.
      const QSignalBlocker quiet(box_);  // the command runs here, failures and all
      box_->setChecked(ticked);
    }
    command_();
  }

 private:
  QCheckBox* box_;
  std::function<void()> command_;
};

QPushButton* button(QWidget* parent, const QString& caption, int x, int y, int w, int h) {
  auto* b = new QPushButton(caption, parent);
  b->setGeometry(x, y, w, h);
  b->setAutoDefault(false);
  return b;
}

QLabel* label(QWidget* parent, const QString& caption, int x, int y) {
  auto* l = new QLabel(caption, parent);
  l->move(x, y);
  l->adjustSize();
  return l;
}

}  // namespace

TPelmarForm::TPelmarForm(Printer& printer, bool fallbackPrinter, DesktopDialogs& dialogs, const QByteArray& encoding)
    : printer_(printer),
      fallbackPrinter_(fallbackPrinter),
      dialogs_(dialogs),
      encoding_(encoding),
      environment_(dialogs, this),
      scratch_(logicalDpiY()) {
  setWindowTitle(QStringLiteral("Печать"));
  QFont font = this->font();
  font.setPixelSize(13);
  // The font is set before the controls are built, because the labels take it over and size
  // themselves to their text at once.
  setFont(font);
  buildControls();
  setFixedSize(414, 253);
  move(110, 154);
}

void TPelmarForm::buildControls() {
  Button9 = button(this, QStringLiteral("Выбор принтера"), 8, 8, 241, 41);
  Button2 = button(this, QStringLiteral("Задать файл"), 264, 8, 113, 41);
  Label3 = label(this, QStringLiteral("Страниц:"), 8, 56);
  Label2 = label(this, QStringLiteral("0"), 88, 56);
  Button12 = button(this, QStringLiteral("Просмотр"), 8, 88, 129, 49);
  Edit2 = new QLineEdit(QStringLiteral("1"), this);
  Edit2->setGeometry(144, 88, 81, 24);
  QPalette cream = Edit2->palette();
  cream.setColor(QPalette::Base, QColor(255, 251, 240));
  Edit2->setPalette(cream);
  Label1 = new QLabel(QStringLiteral("Номер  стр."), this);
  Label1->setWordWrap(true);
  // 76 wide, as high as its words need, like a label that sizes itself.
  Label1->setGeometry(144, 112, 76, Label1->heightForWidth(76));
  Button8 = button(this, QStringLiteral("Печать одной стр."), 240, 88, 137, 49);
  Button1 = button(this, QStringLiteral("Печатать все страницы"), 8, 144, 369, 57);
  CheckBox1 = new QCheckBox(QStringLiteral("Альбом (Горизонт.ориент.)"), this);
  CheckBox1->setGeometry(8, 208, 209, 25);
  Button3 = button(this, QStringLiteral("?"), 344, 208, 17, 17);
  QFont small = Button3->font();
  small.setPixelSize(9);
  Button3->setFont(small);
  Image1 = new QLabel(this);  // the scratch surface's place; never visible
  Image1->setGeometry(280, 208, 57, 25);
  Image1->hide();
  StatusBar = new QStatusBar(this);
  StatusBar->setGeometry(0, 234, 414, 19);
  StatusBar->setSizeGripEnabled(false);

  // Each call places its second widget right after its first, so the calls must stay in this order
  // to form one chain from Button1 to Button3.
  setTabOrder(Button1, Edit2);
  setTabOrder(Edit2, Button8);
  setTabOrder(Button8, Button9);
  setTabOrder(Button9, CheckBox1);
  setTabOrder(CheckBox1, Button12);
  setTabOrder(Button12, Button2);
  setTabOrder(Button2, Button3);
  Button1->setFocus();

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
  connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
  connect(Button12, &QPushButton::clicked, this, [this] { Button12Click(); });
  // Every change of the box's state runs its command, not only a click.
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
}

// Returns true only when the command ran to its end, so a cancelled command counts as not done.
// Other exceptions, such as std::bad_alloc, are not caught here and go on to the caller.
template <typename Command>
bool TPelmarForm::reportFailures(Command&& command) {
  try {
    command();
    return true;
  } catch (const PrintCancelled&) {
    return false;  // the person cancelled; nothing to say
  } catch (const ReportError& error) {
    dialogs_.showMessage(this, error.describe());
    return false;
  }
}

TPelmarForm::StartUp TPelmarForm::FormCreate(const CommandLine& line) {
  // A failure of an unattended run keeps the window open and the script on
  // disk; the process then ends with status 1 once the window is closed.
  const int failedStatus = line.printRequested() ? kExitReportFailed : kExitDone;
  WindowLandscapeBox box(CheckBox1, [this] { setOrientationAndCount(); });
  OriginalOptions options;
  // Reading the options can already count pages through the box, so a script that fails to count
  // ends start-up here, before any print.
  if (!reportFailures([&] { options = readOriginalOptions(line, ReportFileName, box, printer_); })) {
    exitStatus_ = failedStatus;
    return StartUp::OpenWindow;
  }
  // A print request without a script name goes on to the page count below and opens the window.
  if (options.printRequested && !ReportFileName.isEmpty()) {
    // The options have just filled ReportFileName, which the PDF's path is made from, so this
    // cannot run earlier, and it must precede printAll.
    aimFallbackPrinter();
    if (!reportFailures([&] { printAll(ReportFileName, printer_, environment_, true, encoding_); })) {
      exitStatus_ = failedStatus;
      return StartUp::OpenWindow;
    }
    if (fallbackPrinter_) {
      // Not printed on paper: the script stays, whatever -d says.
      dialogs_.showMessage(this, QStringLiteral("Принтер не найден; отчёт записан в файл %1")
                                     .arg(static_cast<FileTargetPrinter&>(printer_).path()));
      exitStatus_ = kExitFallbackPdf;
    } else if (options.deleteRequested) {
      deletePrintedScript(ReportFileName);
    }
    return StartUp::Quit;
  }
  // The result is ignored: a failed count shows its message, but the window opens and the exit
  // status stays as it was.
  reportFailures([&] { countInto(EmptyNameRule::Silent); });
  return StartUp::OpenWindow;
}

// When countPages gives no number, the label keeps the one it had.
void TPelmarForm::countInto(EmptyNameRule rule) {
  if (auto pages = countPages(ReportFileName, printer_, environment_, rule, encoding_)) {
    Label2->setText(QString::number(*pages));
    // The label was sized for its first text, "0"; a longer number such as 120 would be cut off
    // without this.
    Label2->adjustSize();
  }
}

// Sets the orientation before counting, as the count is given the same printer. It throws instead
// of reporting because its callers differ: the start-up box lets a failure end the option loop,
// while CheckBox1Click shows it.
void TPelmarForm::setOrientationAndCount() {
  printer_.setOrientation(CheckBox1->isChecked() ? Orientation::Landscape : Orientation::Portrait);
  countInto(EmptyNameRule::ShowMessage);
}

void TPelmarForm::CheckBox1Click() {
  reportFailures([this] { setOrientationAndCount(); });
}

void TPelmarForm::Button2Click() {
  // The user's home folder: a fixed drive root means nothing here.
  const auto chosen = dialogs_.chooseFile(this, QDir::homePath());
  if (!chosen) return;
  // The new name stays even when the count fails, so later commands work on the newly chosen
  // script.
  ReportFileName = *chosen;
  reportFailures([this] { countInto(EmptyNameRule::ShowMessage); });
}

void TPelmarForm::Button9Click() {
  // Only a QtPrinter has a QPrinter the dialog can change. With another kind of printer the dialog
  // gets a temporary one, and what is chosen there is dropped.
  if (auto* qtPrinter = dynamic_cast<QtPrinter*>(&printer_)) {
    dialogs_.choosePrinter(this, qtPrinter->qprinter());
    // The program prints one copy, whatever the dialog was told.
    qtPrinter->qprinter().setCopyCount(1);
  } else {
    QPrinter none;  // no printer on the system: the dialog can only say so
    dialogs_.choosePrinter(this, none);
  }
  dialogs_.showMessage(this, copiesText());
}

void TPelmarForm::Button3Click() { dialogs_.showMessage(this, aboutText()); }

void TPelmarForm::aimFallbackPrinter() {
  // static_cast checks nothing at run time, so fallbackPrinter_ may be true only when printer_
  // really is a FileTargetPrinter. The same rule holds wherever the path is read back for a
  // message.
  if (fallbackPrinter_) static_cast<FileTargetPrinter&>(printer_).setPath(fallbackPdfPath(ReportFileName));
}

void TPelmarForm::Button1Click() {
  reportFailures([this] {
    aimFallbackPrinter();
    // A local of the command, so an exception destroys it before reportFailures shows the message
    // box.
    ProgressDialogProgress progress(this);
    const PrintResult result = printAll(ReportFileName, printer_, environment_, true, encoding_, &progress);
    // A run can return without having begun a job; the message naming the file is then left out.
    if (fallbackPrinter_ && result.jobBegun) {
      dialogs_.showMessage(this, QStringLiteral("Принтер не найден; отчёт записан в файл %1")
                                     .arg(static_cast<FileTargetPrinter&>(printer_).path()));
    }
  });
}

// Turns the text into a number but checks no range itself; that is left to the command that takes
// the page.
int TPelmarForm::requestedPage() const {
  // The string view points into these bytes, so they stay in a named variable until strToInt
  // returns.
  const QByteArray text = Edit2->text().toLocal8Bit();
  if (auto page = strToInt(std::string_view(text.constData(), static_cast<std::size_t>(text.size())))) return *page;
  throw ReportError(QStringLiteral("'%1' is not a valid integer value").arg(Edit2->text()));
}

void TPelmarForm::Button8Click() {
  reportFailures([this] {
    // Read first, so that text which is no number throws before the PDF's path changes or the
    // progress object exists.
    const int page = requestedPage();
    aimFallbackPrinter();
    ProgressDialogProgress progress(this);
    printPage(page, ReportFileName, printer_, scratch_, environment_, encoding_, &progress);
  });
}

void TPelmarForm::Button12Click() {
  // Hidden before the work starts, so a preview that fails or has nothing to show does not leave
  // the former page on the screen.
  if (form1_) form1_->hide();
  reportFailures([this] {
    const int page = requestedPage();
    const ScreenResolution screen{logicalDpiX(), logicalDpiY()};
    // The image maker gets the same vertical resolution as the preview, so both work at one scale.
    QtPageImageMaker images(screen.dpiY);
    PreviewResult result = preview(page, ReportFileName, printer_, screen, scratch_, images, environment_, encoding_);
    // form1_ is null until setPreviewWindow is called. The preview still runs then, and its
    // failures are still reported, but nothing is shown.
    if (!result.show || form1_ == nullptr) return;
    // Stays null when the preview made no image; showPage is still called, with the geometry's
    // size. Otherwise it points at the image reached through result, which therefore has to live
    // until showPage returns.
    const QImage* image = nullptr;
    if (result.image) image = &static_cast<QtPageImage&>(*result.image).finishedImage();
    form1_->showPage(image, result.geometry.clientWidth(), result.geometry.clientHeight());
  });
}

QString TPelmarForm::aboutText() {
  return QStringLiteral(
      "cellprint, печать отчётов по сценарию (версия 2.1). Авторы: команда разработчиков cellprint, "
      "cellprint@example.org. Декабрь 2026");
}

QString TPelmarForm::copiesText() {
  return QStringLiteral("Несмотря на установки предыдущего диалога программа настроена на печать 1 копии");
}

}  // namespace cellprint
