#include "app/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "app/print_messages.h"
#include "app/print_run.h"
#include "app/window_front.h"
#include "engine/str_to_int.h"
#include "qt/qt_page_image.h"
#include "surface/report_error.h"
#include "surface/stop_request.h"

namespace cellprint {
namespace {

// A push button at least its designed size, in the window's pixels at 96 dpi;
// it grows when its caption needs more room.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, QSize designed) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setMinimumSize(designed);
  b->setAutoDefault(false);
  return b;
}

// A label on one line, as wide and high as its text: it never wraps.
QLabel* label(QWidget* parent, const char* name, const QString& caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QLatin1String(name));
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

// The local file a drag from a file manager carries, if it carries one.
std::optional<QString> droppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return std::nullopt;
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.first().isLocalFile()) return std::nullopt;
  return urls.first().toLocalFile();
}

}  // namespace

MainWindow::MainWindow(ChosenPrinter& choice, DesktopDialogs& dialogs)
    : choice_(choice),
      dialogs_(dialogs),
      messages_(dialogs, this),
      scratch_(logicalDpiY()),
      report_(job_.script, choice_.printer(), environment(), scratch_, CountFinds::PagesAndStarts),
      commands_([this](bool running) { commandsRunning(running); }) {
  setWindowTitle(QStringLiteral("Печать"));
  setAcceptDrops(true);
  QFont font = this->font();
  font.setPixelSize(13);
  setFont(font);
  buildWidgets();
  jobWatch_ = new JobStatusWatch([this](const QString& text) { statusBar_->showMessage(text); }, this);
  // The landscape box as start-up drives it: a change of state runs the
  // landscape command at once, and its failure ends start-up where it stands.
  startUpBox_ = std::make_unique<LandscapeBox>([this](bool ticked) {
    {
      const QSignalBlocker quiet(landscapeBox_);  // the command runs here, failures and all
      landscapeBox_->setChecked(ticked);
    }
    orientAndCount();
  });
  if (choice_.noDefault()) statusBar_->showMessage(windowNoDefaultPrinterStatus(choice_.printersWithoutDefault()));
  watchForStop();
  move(110, 154);
}

// A stop signal (SIGTERM, SIGINT, SIGHUP) closes the window as the window
// system's close request does: a print that runs is cancelled first. Looked
// at often enough to feel immediate; a running print also looks between pages.
void MainWindow::watchForStop() {
  auto* watch = new QTimer(this);
  connect(watch, &QTimer::timeout, this, [this] {
    if (stopRequested() && isVisible()) close();
  });
  watch->start(kStopWatchMs);
}

// The controls in rows, as designed in pixels at 96 dpi for the window's
// 13-pixel font: each control is given its designed size as its least size,
// and the margins and gaps are the designed ones, so at that font the window
// is its designed 414 x 253 with every control in its designed place. A
// larger font, a screen font with wider letters or longer texts make a
// control ask for more room: the row grows and the window with it, so no
// caption is ever cut or wrapped. The window is not resizable: it is always
// the size its rows ask for.
void MainWindow::buildWidgets() {
  choosePrinterButton_ = button(this, "choosePrinterButton", QStringLiteral("Выбор принтера"), {241, 41});
  chooseScriptButton_ = button(this, "chooseScriptButton", QStringLiteral("Задать файл"), {113, 41});
  pageCountTitle_ = label(this, "pageCountTitle", QStringLiteral("Страниц:"));
  pageCountLabel_ = label(this, "pageCountLabel", QStringLiteral("0"));
  previewButton_ = button(this, "previewButton", QStringLiteral("Просмотр"), {129, 49});
  pageField_ = new QLineEdit(QStringLiteral("1"), this);
  pageField_->setObjectName(QStringLiteral("pageField"));
  pageField_->setMinimumSize(81, 24);
  // As wide as its column: the designed 81 pixels, or the width of its title
  // when that is wider; a line edit would otherwise ask for room for a long text.
  pageField_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  QPalette cream = pageField_->palette();
  cream.setColor(QPalette::Base, QColor(255, 251, 240));
  pageField_->setPalette(cream);
  pageFieldTitle_ = label(this, "pageFieldTitle", QStringLiteral("Номер  стр."));
  printPageButton_ = button(this, "printPageButton", QStringLiteral("Печать одной стр."), {137, 49});
  printAllButton_ = button(this, "printAllButton", QStringLiteral("Печатать все страницы"), {369, 57});
  landscapeBox_ = new QCheckBox(QStringLiteral("Альбом (Горизонт.ориент.)"), this);
  landscapeBox_->setObjectName(QStringLiteral("landscapeBox"));
  landscapeBox_->setMinimumSize(209, 25);
  aboutButton_ = button(this, "aboutButton", QStringLiteral("?"), {17, 17});
  QFont small = aboutButton_->font();
  small.setPixelSize(9);
  aboutButton_->setFont(small);
  // Its font keeps its 9 pixels whatever the window's font, and the "?" fits
  // the designed square; the style would make any button with a text 80 wide.
  aboutButton_->setFixedSize(17, 17);
  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName(QStringLiteral("statusBar"));
  statusBar_->setMinimumHeight(19);
  statusBar_->setSizeGripEnabled(false);

  // Left margin 8, and the rows end 37 short of the right edge, as designed.
  auto* rows = new QVBoxLayout;
  rows->setContentsMargins(8, 8, 37, 0);
  rows->setSpacing(7);

  auto* choosing = new QHBoxLayout;
  choosing->setSpacing(15);
  choosing->addWidget(choosePrinterButton_);
  choosing->addWidget(chooseScriptButton_);
  rows->addLayout(choosing);

  // The page count 80 pixels right of its title's start, and at least a gap
  // of 8 after a title that is wider; the row is as high as the room the
  // design leaves between the buttons above and below.
  auto* counted = new QHBoxLayout;
  counted->setSpacing(8);
  pageCountTitle_->setMinimumSize(72, 25);
  counted->addWidget(pageCountTitle_);
  counted->addWidget(pageCountLabel_);
  counted->addStretch();
  rows->addLayout(counted);

  // The page field with its title beneath it, between the preview and the
  // one-page print that act on its page.
  auto* pageColumn = new QVBoxLayout;
  pageColumn->setSpacing(0);
  pageColumn->addWidget(pageField_);
  pageColumn->addWidget(pageFieldTitle_);
  pageColumn->addStretch();
  auto* onePage = new QHBoxLayout;
  onePage->setSpacing(0);
  // The buttons either side are as high as the row: as high as the field
  // and its title, when they need more than the designed 49.
  previewButton_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
  printPageButton_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
  onePage->addWidget(previewButton_);
  onePage->addSpacing(7);
  onePage->addLayout(pageColumn);
  onePage->addSpacing(15);
  onePage->addWidget(printPageButton_);
  rows->addLayout(onePage);

  rows->addWidget(printAllButton_);

  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(0);
  bottom->addWidget(landscapeBox_);
  bottom->addStretch();
  bottom->addWidget(aboutButton_, 0, Qt::AlignTop);
  bottom->addSpacing(16);
  rows->addLayout(bottom);

  // The status bar along the bottom edge, right under the last row: the
  // design's 1-pixel gap above its 19-pixel bar goes to the bar, which asks
  // for 20 at the 13-pixel font.
  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(0, 0, 0, 0);
  whole->setSpacing(0);
  whole->addLayout(rows);
  whole->addWidget(statusBar_);
  whole->setSizeConstraint(QLayout::SetFixedSize);
  whole->activate();  // the window has its size before it is first shown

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

MainWindow::~MainWindow() = default;

LandscapeBox& MainWindow::landscapeBox() { return *startUpBox_; }

bool MainWindow::runCommand(const std::function<void()>& work) { return commands_.run(work); }

bool MainWindow::runShowingFailures(const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const PrintCancelled&) {
    return false;  // the person cancelled; nothing to say
  } catch (const ReportError& error) {
    dialogs_.showMessage(this, error.describe());
    return false;
  }
}

void MainWindow::showStatus(const QString& text) { statusBar_->showMessage(text); }

void MainWindow::showMessage(const QString& text) { dialogs_.showMessage(this, text); }

// Every pass that lays pages out on the scratch canvas starts from the
// settings of a fresh canvas, as print-all and the runs without a window do:
// a page then looks the same whatever was previewed or printed before it.
void MainWindow::startFromAFreshScratch() { scratch_.restoreDefaults(); }

Report& MainWindow::report() {
  report_.setScript(job_.script);
  report_.setPrinter(choice_.printer());
  return report_;
}

void MainWindow::updatePageCount(NoScriptNotice rule) {
  // Until this count ends well, the window knows no page count to go by.
  pageCount_.reset();
  if (auto pages = report().count(rule)) {
    pageCount_ = *pages;
    pageCountLabel_->setText(QString::number(*pages));
  }
}

void MainWindow::orientAndCount() {
  landscapeApplied_ = landscapeBox_->isChecked();
  choice_.printer().setOrientation(landscapeApplied_ ? Orientation::Landscape : Orientation::Portrait);
  updatePageCount(NoScriptNotice::ShowMessage);
}

void MainWindow::setLandscape() {
  const bool ran = commands_.run([this] { runShowingFailures([this] { orientAndCount(); }); });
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
  runShowingFailures([this] { updatePageCount(NoScriptNotice::ShowMessage); });
}

void MainWindow::choosePrinter() {
  commands_.run([this] {
    if (CupsQueuePrinter* queue = choice_.queue()) {
      dialogs_.choosePrinter(this, queue->qprinter());
      // The program prints one copy, whatever the dialog was told.
      queue->qprinter().setCopyCount(1);
      // Pages are laid out for the printer, paper and resolution chosen there;
      // the last count may no longer hold.
      queue->takeDialogChoices();
      pageCount_.reset();
    } else if (choice_.noDefault()) {
      if (!pickPrinterAmong(choice_.printersWithoutDefault())) return;
    } else {
      QPrinter none;  // no printer on the system: the dialog can only say so
      dialogs_.choosePrinter(this, none);
    }
    dialogs_.showMessage(this, copiesText());
  });
}

// Printers but no default one: the dialog opens on the first of them, and
// the printer confirmed there becomes the program-wide one, in the
// orientation the landscape box holds. False when none of them can be opened.
bool MainWindow::pickPrinterAmong(const QStringList& printers) {
  std::unique_ptr<CupsQueuePrinter> queue;
  for (const QString& name : printers) {
    if ((queue = CupsQueuePrinter::named(name))) break;
  }
  if (!queue) {
    dialogs_.showMessage(this, QStringLiteral("Принтеры %1 недоступны").arg(printers.join(QStringLiteral(", "))));
    return false;
  }
  queue->setOrientation(landscapeBox_->isChecked() ? Orientation::Landscape : Orientation::Portrait);
  if (dialogs_.choosePrinter(this, queue->qprinter())) {
    // The program prints one copy; pages are laid out for this printer from now on.
    queue->qprinter().setCopyCount(1);
    queue->takeDialogChoices();
    choice_.switchToQueue(std::move(queue));
    pageCount_.reset();
    statusBar_->showMessage(QStringLiteral("Принтер: %1").arg(choice_.queue()->name()));
  }
  return true;
}

void MainWindow::showAbout() {
  commands_.run([this] { dialogs_.showMessage(this, aboutText()); });
}

PrintOutcome MainWindow::print(const Job& job, PrintProgress* progress) {
  WindowOutlets outlets{[this](const QString& text) { statusBar_->showMessage(text); },
                        [this](const QString& text) { dialogs_.showMessage(this, text); },
                        [this](const CupsJobTicket& job) { jobWatch_->follow(job); }};
  WindowFront front(std::move(outlets), progress, job.script.path);
  startFromAFreshScratch();
  return runPrint(job, choice_, report_, front);
}

// A person's print: the page given or all, neither followed to its end nor
// deleting the script, whatever the command line asked of start-up's print.
void MainWindow::printWithProgress(std::optional<int> page, QWidget* parent) {
  PrintProgressDialog progress(parent, ProgressPlan{pageCount_, page}, progressDelayMs_);
  const QScopedValueRollback running(runningPrint_, &progress);
  Job job = job_;
  job.page = page;
  job.waitSeconds.reset();
  job.deleteAfterPrint = false;
  print(job, &progress);
}

void MainWindow::printAll() {
  commands_.run([this] { runShowingFailures([this] { printWithProgress(std::nullopt, this); }); });
}

int MainWindow::requestedPage() const {
  const QByteArray text = pageField_->text().toLocal8Bit();
  if (auto page = strToInt(std::string_view(text.constData(), static_cast<std::size_t>(text.size())))) return *page;
  throw ReportError(QStringLiteral("'%1' is not a valid integer value").arg(pageField_->text()));
}

void MainWindow::printPage() {
  commands_.run([this] { runShowingFailures([this] { printWithProgress(requestedPage(), this); }); });
}

std::optional<PreviewWindow::Page> MainWindow::previewOf(int page) {
  const ScreenResolution screen{logicalDpiX(), logicalDpiY()};
  QtPageImageMaker images(screen.dpiY);
  startFromAFreshScratch();
  const PreviewResult result = report().preview(page, screen, images);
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
    runShowingFailures([&] { shown = previewOf(page); });
    if (shown) pageField_->setText(QString::number(page));  // the page field follows the page shown
    return shown;
  });
  window->setPagePrinter([this](int page) { runShowingFailures([&] { printWithProgress(page, previewWindow_); }); });
}

void MainWindow::previewPage() {
  commands_.run([this] {
    if (previewWindow_) previewWindow_->hide();
    runShowingFailures([this] {
      const int page = requestedPage();
      const std::optional<PreviewWindow::Page> shown = previewOf(page);
      if (shown && previewWindow_) previewWindow_->showPage(page, pageCount_, *shown);
    });
  });
}

// The version is the build's major.minor ("2.1" of 2.1.0): the one line
// names the release, not each fix.
QString MainWindow::aboutText() {
  const QString version = QStringLiteral(CELLPRINT_VERSION).section(QLatin1Char('.'), 0, 1);
  return QStringLiteral(
             "cellprint, печать отчётов по сценарию (версия %1). Авторы: команда разработчиков cellprint, "
             "cellprint@example.org. Декабрь 2026")
      .arg(version);
}

QString MainWindow::copiesText() {
  return QStringLiteral("Несмотря на установки предыдущего диалога программа настроена на печать 1 копии");
}

}  // namespace cellprint
