#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/command_gate.h"
#include "app/desktop_dialogs.h"
#include "app/dialog_messages.h"
#include "app/job.h"
#include "app/job_status_watch.h"
#include "app/preview_window.h"
#include "app/print_outcome.h"
#include "app/printer_choice.h"
#include "app/progress_dialog.h"
#include "app/start_up_controls.h"
#include "passes/print_progress.h"
#include "passes/report.h"
#include "qt/disk_files.h"
#include "qt/qt_bitmap.h"
#include "qt/qt_canvas.h"
#include "surface/pass_environment.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace cellprint {

// The main window "Печать": the script's name, its page count, and a
// command for each thing the program does. Laid out in rows by Qt layouts:
// at its 13-pixel font it has its designed size and places (pixels at 96
// dpi; Qt scales them on high-dpi screens), and it grows when a larger font
// or a longer text needs room, so no caption is cut. Its widgets carry object
// names (pageField, pageCountLabel, landscapeBox, printAllButton...) by which
// tests and tools find them.
//
// One command runs at a time: while one runs (a print lets events through
// for its progress), the controls are disabled and any other command, by a
// click, a queued call, a change of the landscape box or a dropped file,
// does nothing. Closing the window during a command cancels a print and
// closes the preview, and the window closes once the command has ended.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // The printer is the program-wide one, kept for the whole run.
  MainWindow(ChosenPrinter& choice, DesktopDialogs& dialogs);
  ~MainWindow() override;
  // The preview window the preview command opens; it asks this window for
  // the pages it turns to and for the print of the page it shows.
  void setPreviewWindow(PreviewWindow* window);
  // The script the commands work on; empty until one is chosen.
  const QString& scriptPath() const { return job_.script.path; }
  // The page count of the last count, the number the window shows; none
  // before a count, after a count that failed, or once the printer dialog
  // may have changed the page.
  std::optional<int> pageCount() const { return pageCount_; }
  // How long a print runs before its progress shows; tools shorten it.
  void setProgressDelay(int ms) { progressDelayMs_ = ms; }

  // What start-up (before the window shows) works with.
  // The job the commands work on: its script, page and orientation.
  Job& job() { return job_; }
  // The landscape box as start-up drives it: a change of its state runs the
  // landscape command at once, and its failure is thrown to start-up.
  LandscapeBox& landscapeBox();
  // Runs work as one command: the controls are off meanwhile, and nothing
  // else runs. Returns whether it ran.
  bool runCommand(const std::function<void()>& work);
  // Runs work, showing the message of its failure in a message box; returns
  // whether it ended well.
  bool runShowingFailures(const std::function<void()>& work);
  // Counts the pages into the page count label; failures are thrown.
  void updatePageCount(NoScriptNotice rule);
  // Prints the job in the window: its progress in the dialog given, its
  // outcome in the status bar and, where the person must act, a message box.
  PrintOutcome print(const Job& job, PrintProgress* progress);
  void showStatus(const QString& text);
  void showMessage(const QString& text);

 public slots:
  // The commands, one a control.
  void printAll();
  void printPage();      // the page in the page field
  void previewPage();    // the page in the page field
  void chooseScript();   // then a count
  void choosePrinter();  // then the note about copies
  void setLandscape();   // orientation from the landscape box, then a count
  void showAbout();

 public:
  static QString aboutText();
  static QString copiesText();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void buildWidgets();
  void watchForStop();
  // Controls off while a command runs, and back with the focus where it was.
  void commandsRunning(bool running);
  // The landscape command's work; failures are thrown to the caller.
  void orientAndCount();
  bool pickPrinterAmong(const QStringList& printers);
  void startFromAFreshScratch();
  // The script chosen in the open dialog or dropped on the window, then counted.
  void takeScript(const QString& path);
  // The page number typed into the page field; throws the conversion error.
  int requestedPage() const;
  // The same with the progress dialog over the parent, which the window can
  // cancel while it is closing.
  void printWithProgress(std::optional<int> page, QWidget* parent);
  // The preview pass for one page, as the preview window shows it; nothing
  // when the report has no such page.
  std::optional<PreviewWindow::Page> previewOf(int page);
  PassEnvironment environment() { return {files_, bitmaps_, messages_}; }
  // The report of the window's job, on the printer chosen now.
  Report& report();

  QPushButton* choosePrinterButton_;
  QPushButton* chooseScriptButton_;
  QLabel* pageCountTitle_;
  QLabel* pageCountLabel_;
  QPushButton* previewButton_;
  QLineEdit* pageField_;
  QLabel* pageFieldTitle_;
  QPushButton* printPageButton_;
  QPushButton* printAllButton_;
  QCheckBox* landscapeBox_;
  QPushButton* aboutButton_;
  QStatusBar* statusBar_;
  JobStatusWatch* jobWatch_;  // the last job sent, followed in the status bar

  ChosenPrinter& choice_;
  DesktopDialogs& dialogs_;
  Job job_;
  DiskFiles files_;
  QtBitmapLoader bitmaps_;
  DialogMessages messages_;
  ScratchCanvas scratch_;
  // Its counts find where the pages of the chosen script begin, so a preview
  // or a one-page print starts near its page.
  Report report_;
  PreviewWindow* previewWindow_ = nullptr;
  std::optional<int> pageCount_;
  CommandGate commands_;
  std::unique_ptr<LandscapeBox> startUpBox_;
  QPointer<QWidget> focusBeforeCommand_;
  PrintProgressDialog* runningPrint_ = nullptr;
  bool closeAfterCommand_ = false;
  bool landscapeApplied_ = false;  // the box's state the orientation was last set from
  int progressDelayMs_ = PrintProgressDialog::kShowAfterMs;
  static constexpr int kStopWatchMs = 100;
};

}  // namespace cellprint
