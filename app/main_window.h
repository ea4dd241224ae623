#pragma once

#include <QString>
#include <QWidget>

#include "app/command_line.h"
#include "app/desktop_dialogs.h"
#include "app/dialog_messages.h"
#include "app/exit_status.h"
#include "app/job.h"
#include "app/printer_choice.h"
#include "passes/count_pages_pass.h"
#include "passes/print_all_pass.h"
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

class PreviewWindow;

// The main window "Печать": the script's name, its page count, and a
// command for each thing the program does. Laid out in the designed pixels
// at 96 dpi; Qt scales it on high-dpi screens. Its widgets carry object
// names (pageField, pageCountLabel, landscapeBox, printAllButton...) by which
// tests and tools find them.
class MainWindow : public QWidget {
 public:
  // What start-up leaves for the application to do.
  enum class StartUp { OpenWindow, Quit };

  // The printers are the program-wide ones, kept for the whole run.
  MainWindow(PrinterChoice& printers, DesktopDialogs& dialogs);

  // Start-up, before the window shows: the command line, then the unattended
  // print and the end of the application, or the start-up page count.
  StartUp startUp(const CommandLine& line);
  // The process's exit status once the window is closed (or start-up ended it).
  ExitStatus exitStatus() const { return exitStatus_; }
  void setPreviewWindow(PreviewWindow* window) { previewWindow_ = window; }
  // The script the commands work on; empty until one is chosen.
  const QString& scriptPath() const { return job_.script.path; }

  // The commands, one a control.
  void printAll();
  void printPage();      // the page in the page field
  void previewPage();    // the page in the page field
  void chooseScript();   // then a count
  void choosePrinter();  // then the note about copies
  void setLandscape();   // orientation from the landscape box, then a count
  void showAbout();

  static QString aboutText();
  static QString copiesText();

 private:
  void buildWidgets();
  // The landscape command's work; failures are thrown to the caller.
  void orientAndCount();
  void countInto(EmptyNameRule rule);
  // The page number typed into the page field; throws the conversion error.
  int requestedPage() const;
  // Runs a command, showing the message of a failure in a message box.
  template <typename Command>
  bool reportFailures(Command&& command);
  // Prints the window's job, all pages or the one given, and says where
  // the pages went when they went to the PDF beside the script.
  void printWindowJob(std::optional<int> page, PrintProgress* progress);
  PassEnvironment environment() { return {files_, bitmaps_, messages_}; }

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

  PrinterChoice& printers_;
  DesktopDialogs& dialogs_;
  Job job_;
  DiskFiles files_;
  QtBitmapLoader bitmaps_;
  DialogMessages messages_;
  ScratchCanvas scratch_;
  PreviewWindow* previewWindow_ = nullptr;
  ExitStatus exitStatus_ = ExitStatus::Done;
};

}  // namespace cellprint
