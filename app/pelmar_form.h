#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include "app/command_line.h"
#include "app/desktop_dialogs.h"
#include "app/dialog_environment.h"
#include "passes/count_pages_pass.h"
#include "surface/printer.h"
#include "surface/qt_canvas.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace cellprint {

class TForm1;

// The main window "Печать": the script's name, its page count, and a
// command for each thing the program does. Laid out in the designed pixels
// at 96 dpi; Qt scales it on high-dpi screens.
class TPelmarForm : public QWidget {
 public:
  // What start-up leaves for the application to do.
  enum class StartUp { OpenWindow, Quit };

  // The printer is the program-wide one; fallbackPrinter says it is the PDF
  // file beside the script because the system has no printer.
  TPelmarForm(Printer& printer, bool fallbackPrinter, DesktopDialogs& dialogs,
              const QByteArray& encoding = "windows-1251");

  // Start-up, before the window shows: the command line, then the unattended
  // print and the end of the application, or the start-up page count.
  StartUp FormCreate(const CommandLine& line);
  // The process's exit status once the window is closed (or start-up ended it).
  int exitStatus() const { return exitStatus_; }
  void setPreviewWindow(TForm1* form1) { form1_ = form1; }

  void Button1Click();   // print all pages
  void Button2Click();   // choose the script, then count
  void Button3Click();   // the note about the program
  void Button8Click();   // print the page in Edit2
  void Button9Click();   // the printer dialog, then the copies note
  void Button12Click();  // preview the page in Edit2
  void CheckBox1Click(); // orientation from the box, then count

  QString ReportFileName;

  QPushButton* Button9;
  QPushButton* Button2;
  QLabel* Label3;
  QLabel* Label2;
  QPushButton* Button12;
  QLineEdit* Edit2;
  QLabel* Label1;
  QPushButton* Button8;
  QPushButton* Button1;
  QCheckBox* CheckBox1;
  QPushButton* Button3;
  QLabel* Image1;
  QStatusBar* StatusBar;

  static QString aboutText();
  static QString copiesText();

 private:
  void buildControls();
  // The orientation command's work; failures are thrown to the caller.
  void setOrientationAndCount();
  void countInto(EmptyNameRule rule);
  // The page number typed into Edit2; throws the conversion error.
  int requestedPage() const;
  // Runs a command, showing the message of a failure in a message box.
  template <typename Command>
  bool reportFailures(Command&& command);
  // A fallback printer writes the PDF beside the current script.
  void aimFallbackPrinter();

  Printer& printer_;
  bool fallbackPrinter_;
  DesktopDialogs& dialogs_;
  QByteArray encoding_;
  DialogEnvironment environment_;
  ScratchCanvas scratch_;
  TForm1* form1_ = nullptr;
  int exitStatus_ = 0;
};

}  // namespace cellprint
