#include "app/main_window.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <functional>

#include "app/option_loop.h"
#include "app/preview_window.h"
#include "app/print_job.h"
#include "app/progress_dialog.h"
#include "engine/str_to_int.h"
#include "passes/preview_pass.h"
#include "qt/qt_page_image.h"
#include "surface/report_error.h"

namespace cellprint {
namespace {

// The landscape box as start-up drives it: a change of state runs the
// landscape command at once, and its failure ends start-up where it stands.
class WindowLandscapeBox final : public LandscapeBox {
 public:
  WindowLandscapeBox(QCheckBox* box, std::function<void()> command) : box_(box), command_(std::move(command)) {}
  bool ticked() const override { return box_->isChecked(); }
  void setTicked(bool ticked) override {
    if (box_->isChecked() == ticked) return;
    {
      const QSignalBlocker quiet(box_);  // the command runs here, failures and all
      box_->setChecked(ticked);
    }
    command_();
  }

 private:
  QCheckBox* box_;
  std::function<void()> command_;
};

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setGeometry(geometry);
  b->setAutoDefault(false);
  return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, QPoint position) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QLatin1String(name));
  l->move(position);
  l->adjustSize();
  return l;
}

}  // namespace

MainWindow::MainWindow(PrinterChoice& printers, DesktopDialogs& dialogs)
    : printers_(printers), dialogs_(dialogs), messages_(dialogs, this), scratch_(logicalDpiY()) {
  setWindowTitle(QStringLiteral("Печать"));
  QFont font = this->font();
  font.setPixelSize(13);
  setFont(font);
  buildWidgets();
  setFixedSize(414, 253);
  move(110, 154);
}

void MainWindow::buildWidgets() {
  choosePrinterButton_ = button(this, "choosePrinterButton", QStringLiteral("Выбор принтера"), {8, 8, 241, 41});
  chooseScriptButton_ = button(this, "chooseScriptButton", QStringLiteral("Задать файл"), {264, 8, 113, 41});
  pageCountTitle_ = label(this, "pageCountTitle", QStringLiteral("Страниц:"), {8, 56});
  pageCountLabel_ = label(this, "pageCountLabel", QStringLiteral("0"), {88, 56});
  previewButton_ = button(this, "previewButton", QStringLiteral("Просмотр"), {8, 88, 129, 49});
  pageField_ = new QLineEdit(QStringLiteral("1"), this);
  pageField_->setObjectName(QStringLiteral("pageField"));
  pageField_->setGeometry(144, 88, 81, 24);
  QPalette cream = pageField_->palette();
  cream.setColor(QPalette::Base, QColor(255, 251, 240));
  pageField_->setPalette(cream);
  pageFieldTitle_ = new QLabel(QStringLiteral("Номер  стр."), this);
  pageFieldTitle_->setObjectName(QStringLiteral("pageFieldTitle"));
  pageFieldTitle_->setWordWrap(true);
  // 76 wide, as high as its words need, like a label that sizes itself.
  pageFieldTitle_->setGeometry(144, 112, 76, pageFieldTitle_->heightForWidth(76));
  printPageButton_ = button(this, "printPageButton", QStringLiteral("Печать одной стр."), {240, 88, 137, 49});
  printAllButton_ = button(this, "printAllButton", QStringLiteral("Печатать все страницы"), {8, 144, 369, 57});
  landscapeBox_ = new QCheckBox(QStringLiteral("Альбом (Горизонт.ориент.)"), this);
  landscapeBox_->setObjectName(QStringLiteral("landscapeBox"));
  landscapeBox_->setGeometry(8, 208, 209, 25);
  aboutButton_ = button(this, "aboutButton", QStringLiteral("?"), {344, 208, 17, 17});
  QFont small = aboutButton_->font();
  small.setPixelSize(9);
  aboutButton_->setFont(small);
  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName(QStringLiteral("statusBar"));
  statusBar_->setGeometry(0, 234, 414, 19);
  statusBar_->setSizeGripEnabled(false);

  setTabOrder(printAllButton_, pageField_);
  setTabOrder(pageField_, printPageButton_);
  setTabOrder(printPageButton_, choosePrinterButton_);
  setTabOrder(choosePrinterButton_, landscapeBox_);
  setTabOrder(landscapeBox_, previewButton_);
  setTabOrder(previewButton_, chooseScriptButton_);
  setTabOrder(chooseScriptButton_, aboutButton_);
  printAllButton_->setFocus();

  connect(printAllButton_, &QPushButton::clicked, this, &MainWindow::printAll);
  connect(chooseScriptButton_, &QPushButton::clicked, this, &MainWindow::chooseScript);
  connect(aboutButton_, &QPushButton::clicked, this, &MainWindow::showAbout);
  connect(printPageButton_, &QPushButton::clicked, this, &MainWindow::printPage);
  connect(choosePrinterButton_, &QPushButton::clicked, this, &MainWindow::choosePrinter);
  connect(previewButton_, &QPushButton::clicked, this, &MainWindow::previewPage);
  // Every change of the box's state runs its command, not only a click.
  connect(landscapeBox_, &QCheckBox::toggled, this, &MainWindow::setLandscape);
}

template <typename Command>
bool MainWindow::reportFailures(Command&& command) {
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

MainWindow::StartUp MainWindow::startUp(const CommandLine& line) {
  job_ = line.job;
  // A failure of an unattended run keeps the window open and the script on
  // disk; the process then ends with status 1 once the window is closed.
  const ExitStatus failedStatus = job_.printNow ? ExitStatus::ReportFailed : ExitStatus::Done;
  WindowLandscapeBox box(landscapeBox_, [this] { orientAndCount(); });
  if (!reportFailures([&] { readShortOptions(line.shortOptions, job_.script, box, printers_.printer()); })) {
    exitStatus_ = failedStatus;
    return StartUp::OpenWindow;
  }
  if (job_.printNow && job_.script.chosen()) {
    if (!reportFailures([&] { printWindowJob(job_.page, nullptr); })) {
      exitStatus_ = failedStatus;
      return StartUp::OpenWindow;
    }
    if (printers_.fallback()) {
      // Not printed on paper: the script stays, whatever -d says.
      exitStatus_ = ExitStatus::FallbackPdf;
    } else if (job_.deleteAfterPrint) {
      deletePrintedScript(job_.script.path);
    }
    return StartUp::Quit;
  }
  reportFailures([&] { countInto(EmptyNameRule::Silent); });
  return StartUp::OpenWindow;
}

void MainWindow::countInto(EmptyNameRule rule) {
  if (auto pages = countPages(job_.script, printers_.printer(), environment(), rule)) {
    pageCountLabel_->setText(QString::number(*pages));
    pageCountLabel_->adjustSize();
  }
}

void MainWindow::orientAndCount() {
  printers_.printer().setOrientation(landscapeBox_->isChecked() ? Orientation::Landscape : Orientation::Portrait);
  countInto(EmptyNameRule::ShowMessage);
}

void MainWindow::setLandscape() {
  reportFailures([this] { orientAndCount(); });
}

void MainWindow::chooseScript() {
  // The user's home folder: a fixed drive root means nothing here.
  const auto chosen = dialogs_.chooseFile(this, QDir::homePath());
  if (!chosen) return;
  job_.script.path = *chosen;
  reportFailures([this] { countInto(EmptyNameRule::ShowMessage); });
}

void MainWindow::choosePrinter() {
  if (QtPrinter* queue = printers_.queue()) {
    dialogs_.choosePrinter(this, queue->qprinter());
    // The program prints one copy, whatever the dialog was told.
    queue->qprinter().setCopyCount(1);
    // Pages are laid out for the printer, paper and resolution chosen there.
    queue->takeDialogChoices();
  } else {
    QPrinter none;  // no printer on the system: the dialog can only say so
    dialogs_.choosePrinter(this, none);
  }
  dialogs_.showMessage(this, copiesText());
}

void MainWindow::showAbout() { dialogs_.showMessage(this, aboutText()); }

void MainWindow::printWindowJob(std::optional<int> page, PrintProgress* progress) {
  Job job = job_;
  job.page = page;
  const PrintResult result = printJob(job, printers_, scratch_, environment(), progress);
  if (printers_.fallback() && result.jobBegun) {
    dialogs_.showMessage(this,
                         QStringLiteral("Принтер не найден; отчёт записан в файл %1").arg(printers_.fallbackPdf()));
  }
}

void MainWindow::printAll() {
  reportFailures([this] {
    ProgressDialogProgress progress(this);
    printWindowJob(std::nullopt, &progress);
  });
}

int MainWindow::requestedPage() const {
  const QByteArray text = pageField_->text().toLocal8Bit();
  if (auto page = strToInt(std::string_view(text.constData(), static_cast<std::size_t>(text.size())))) return *page;
  throw ReportError(QStringLiteral("'%1' is not a valid integer value").arg(pageField_->text()));
}

void MainWindow::printPage() {
  reportFailures([this] {
    const int page = requestedPage();
    ProgressDialogProgress progress(this);
    printWindowJob(page, &progress);
  });
}

void MainWindow::previewPage() {
  if (previewWindow_) previewWindow_->hide();
  reportFailures([this] {
    const int page = requestedPage();
    const ScreenResolution screen{logicalDpiX(), logicalDpiY()};
    QtPageImageMaker images(screen.dpiY);
    const PreviewResult result =
        preview(page, job_.script, printers_.printer(), screen, scratch_, images, environment());
    if (!result.show || previewWindow_ == nullptr) return;
    const QImage* image = images.lastImage() ? &images.lastImage()->finishedImage() : nullptr;
    previewWindow_->showPage(image, result.geometry.clientWidth(), result.geometry.clientHeight());
  });
}

QString MainWindow::aboutText() {
  return QStringLiteral(
      "cellprint, печать отчётов по сценарию (версия 2.1). Авторы: команда разработчиков cellprint, "
      "cellprint@example.org. Декабрь 2026");
}

QString MainWindow::copiesText() {
  return QStringLiteral("Несмотря на установки предыдущего диалога программа настроена на печать 1 копии");
}

}  // namespace cellprint
