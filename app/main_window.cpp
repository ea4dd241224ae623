#include "app/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "app/option_loop.h"
#include "app/print_job.h"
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

// The local file a drag from a file manager carries, if it carries one.
std::optional<QString> droppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return std::nullopt;
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.first().isLocalFile()) return std::nullopt;
  return urls.first().toLocalFile();
}

// The status bar's line after a print that ended well.
QString printOutcome(const Job& job, const PrintResult& result) {
  if (result.jobBegun) return QStringLiteral("Отправлено страниц: %1").arg(result.pages);
  if (!job.script.chosen()) return QStringLiteral("Не задан файл");
  if (!result.reportFound) return QStringLiteral("Ничего не отправлено: в файле нет BeginReport");
  if (job.page) return QStringLiteral("Ничего не отправлено: в отчёте нет страницы %1").arg(*job.page);
  return QStringLiteral("Ничего не отправлено: в отчёте нет страниц");
}

}  // namespace

MainWindow::MainWindow(PrinterChoice& printers, DesktopDialogs& dialogs)
    : printers_(printers),
      dialogs_(dialogs),
      messages_(dialogs, this),
      scratch_(logicalDpiY()),
      commands_([this](bool running) { commandsRunning(running); }) {
  setWindowTitle(QStringLiteral("Печать"));
  setAcceptDrops(true);
  QFont font = this->font();
  font.setPixelSize(13);
  setFont(font);
  buildWidgets();
  jobWatch_ = new JobWatch([this](const QString& text) { statusBar_->showMessage(text); }, this);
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

void MainWindow::commandsRunning(bool running) {
  if (running) focusBeforeCommand_ = focusWidget();
  for (QWidget* control :
       std::initializer_list<QWidget*>{choosePrinterButton_, chooseScriptButton_, previewButton_, pageField_,
                                       printPageButton_, printAllButton_, landscapeBox_, aboutButton_}) {
    control->setEnabled(!running);
  }
  if (running) return;
  if (focusBeforeCommand_) focusBeforeCommand_->setFocus();
  if (closeAfterCommand_) {
    closeAfterCommand_ = false;
    close();
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!commands_.running()) {
    QWidget::closeEvent(event);
    return;
  }
  // The command ends first: a print is cancelled (its job is aborted, so
  // nothing half-printed goes out) and the preview closes.
  event->ignore();
  closeAfterCommand_ = true;
  if (runningPrint_) runningPrint_->cancel();
  if (previewWindow_ && previewWindow_->isVisible()) previewWindow_->reject();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!commands_.running() && droppedFile(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::optional<QString> path = droppedFile(event->mimeData());
  if (!path || commands_.running()) return;
  event->acceptProposedAction();
  // Taken once the drop is over, so the file manager is not kept waiting by
  // the count or its messages.
  QTimer::singleShot(0, this, [this, path = *path] { commands_.run([&] { takeScript(path); }); });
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
  StartUp result = StartUp::OpenWindow;
  commands_.run([&] { result = runStartUp(line); });
  return result;
}

MainWindow::StartUp MainWindow::runStartUp(const CommandLine& line) {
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
    PrintResult printed;
    if (!reportFailures([&] { printed = printWindowJob(job_.page, nullptr); }) || !printed.jobBegun) {
      exitStatus_ = failedStatus;
      return StartUp::OpenWindow;
    }
    if (const auto outcome = followSentJob(); outcome && outcome->status != ExitStatus::Done) {
      dialogs_.showMessage(this, outcome->message);
      exitStatus_ = outcome->status;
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

// Start-up with --wait follows the job it sent to its end before it quits.
std::optional<JobOutcome> MainWindow::followSentJob() {
  CupsPrinter* printer = printers_.cupsPrinter();
  if (!job_.waitSeconds || printer == nullptr || !printer->jobs().lastJob()) return std::nullopt;
  const CupsJobTicket& sent = *printer->jobs().lastJob();
  const JobOutcome outcome = followJob(job_.script.path, sent, *job_.waitSeconds);
  statusBar_->showMessage(jobStatusText(sent, askJobState(sent)));
  return outcome;
}

// Every pass that lays pages out on the scratch canvas starts from the
// settings of a fresh canvas, as print-all and the runs without a window do:
// a page then looks the same whatever was previewed or printed before it.
void MainWindow::startFromAFreshScratch() { scratch_.restoreDefaults(); }

void MainWindow::countInto(EmptyNameRule rule) {
  // Until this count ends well, the window knows no page count to go by.
  pageCount_.reset();
  if (auto pages = countPages(job_.script, printers_.printer(), environment(), rule, &pageStarts_)) {
    pageCount_ = *pages;
    pageCountLabel_->setText(QString::number(*pages));
    pageCountLabel_->adjustSize();
  }
}

void MainWindow::orientAndCount() {
  landscapeApplied_ = landscapeBox_->isChecked();
  printers_.printer().setOrientation(landscapeApplied_ ? Orientation::Landscape : Orientation::Portrait);
  countInto(EmptyNameRule::ShowMessage);
}

void MainWindow::setLandscape() {
  const bool ran = commands_.run([this] { reportFailures([this] { orientAndCount(); }); });
  if (!ran) {
    // The box changed while another command ran: it goes back to the state
    // the landscape command last set the printer's orientation from.
    const QSignalBlocker quiet(landscapeBox_);
    landscapeBox_->setChecked(landscapeApplied_);
  }
}

void MainWindow::chooseScript() {
  commands_.run([this] {
    // The user's home folder: a fixed drive root means nothing here.
    if (const auto chosen = dialogs_.chooseFile(this, QDir::homePath())) takeScript(*chosen);
  });
}

void MainWindow::takeScript(const QString& path) {
  job_.script.path = path;
  reportFailures([this] { countInto(EmptyNameRule::ShowMessage); });
}

void MainWindow::choosePrinter() {
  commands_.run([this] {
    if (QtPrinter* queue = printers_.queue()) {
      dialogs_.choosePrinter(this, queue->qprinter());
      // The program prints one copy, whatever the dialog was told.
      queue->qprinter().setCopyCount(1);
      // Pages are laid out for the printer, paper and resolution chosen there;
      // the last count may no longer hold.
      queue->takeDialogChoices();
      pageCount_.reset();
    } else {
      QPrinter none;  // no printer on the system: the dialog can only say so
      dialogs_.choosePrinter(this, none);
    }
    dialogs_.showMessage(this, copiesText());
  });
}

void MainWindow::showAbout() {
  commands_.run([this] { dialogs_.showMessage(this, aboutText()); });
}

PrintResult MainWindow::printWindowJob(std::optional<int> page, PrintProgress* progress) {
  Job job = job_;
  job.page = page;
  PrintResult result;
  try {
    startFromAFreshScratch();
    result = printJob(job, printers_, scratch_, environment(), progress, &pageStarts_);
  } catch (const ReportError& error) {
    statusBar_->showMessage(error.describe());  // "Печать отменена" for a cancel
    throw;
  }
  statusBar_->showMessage(printOutcome(job, result));
  // A print that sent nothing is no success: the person is told why.
  if (!result.jobBegun && job.script.chosen()) dialogs_.showMessage(this, printOutcome(job, result));
  // The job sent is followed in the status bar, unless start-up waits for it.
  CupsPrinter* printer = printers_.cupsPrinter();
  if (result.jobBegun && printer != nullptr && printer->jobs().lastJob() && !(job.printNow && job.waitSeconds)) {
    jobWatch_->follow(*printer->jobs().lastJob());
  }
  // Only a job that was written makes the PDF beside the script.
  if (printers_.fallback() && result.jobBegun) {
    dialogs_.showMessage(this,
                         QStringLiteral("Принтер не найден; отчёт записан в файл %1").arg(printers_.fallbackPdf()));
  }
  return result;
}

void MainWindow::printWithProgress(std::optional<int> page, QWidget* parent) {
  ProgressDialogProgress progress(parent, ProgressPlan{pageCount_, page}, progressDelayMs_);
  const QScopedValueRollback running(runningPrint_, &progress);
  printWindowJob(page, &progress);
}

void MainWindow::printAll() {
  commands_.run([this] { reportFailures([this] { printWithProgress(std::nullopt, this); }); });
}

int MainWindow::requestedPage() const {
  const QByteArray text = pageField_->text().toLocal8Bit();
  if (auto page = strToInt(std::string_view(text.constData(), static_cast<std::size_t>(text.size())))) return *page;
  throw ReportError(QStringLiteral("'%1' is not a valid integer value").arg(pageField_->text()));
}

void MainWindow::printPage() {
  commands_.run([this] { reportFailures([this] { printWithProgress(requestedPage(), this); }); });
}

std::optional<PreviewWindow::Page> MainWindow::previewOf(int page) {
  const ScreenResolution screen{logicalDpiX(), logicalDpiY()};
  QtPageImageMaker images(screen.dpiY);
  startFromAFreshScratch();
  const PreviewResult result =
      preview(page, job_.script, printers_.printer(), screen, scratch_, images, environment(), &pageStarts_);
  if (!result.show) return std::nullopt;
  PreviewWindow::Page shown;
  if (images.lastImage()) shown.image = images.lastImage()->finishedImage();
  shown.clientSize = QSize(result.geometry.clientWidth(), result.geometry.clientHeight());
  return shown;
}

void MainWindow::setPreviewWindow(PreviewWindow* window) {
  previewWindow_ = window;
  if (window == nullptr) return;
  // The pages the preview turns to, and its print, run within the preview
  // command: the preview window lets one run at a time.
  window->setPageSource([this](int page) {
    std::optional<PreviewWindow::Page> shown;
    reportFailures([&] { shown = previewOf(page); });
    if (shown) pageField_->setText(QString::number(page));  // the page field follows the page shown
    return shown;
  });
  window->setPagePrinter([this](int page) { reportFailures([&] { printWithProgress(page, previewWindow_); }); });
}

void MainWindow::previewPage() {
  commands_.run([this] {
    if (previewWindow_) previewWindow_->hide();
    reportFailures([this] {
      const int page = requestedPage();
      const std::optional<PreviewWindow::Page> shown = previewOf(page);
      if (shown && previewWindow_) previewWindow_->showPage(page, pageCount_, *shown);
    });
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
