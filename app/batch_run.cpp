/*
 * Takes a command line from parsing to exit status and picks one run for it: help, version, page
 * count, preview image, windows or unattended print. The runs in this namespace let choosePrinter
 * pick the printer and use it only once choice.error is found empty. A ReportError in the count or
 * preview run becomes text on standard error and a failure status. Results go to standard output
 * and trouble to standard error, so a calling program can read a page count with nothing mixed in.
 */
#include "app/batch_run.h"

#include <cstdio>
#include <memory>

#include <QGuiApplication>
#include <QScreen>

#include "app/command_line.h"
#include "app/printer_choice.h"
#include "app/unattended_run.h"
#include "app/window_run.h"
#include "engine/report_error.h"
#include "passes/count_pages_pass.h"
#include "passes/preview_pass.h"
#include "surface/qt_canvas.h"
#include "surface/qt_page_image.h"
#include "surface/stderr_environment.h"

namespace cellprint {
namespace {

// The text is an argument, not the format, so a percent sign in a file name prints as it stands.
void printLine(std::FILE* stream, const QString& text) {
  std::fprintf(stream, "%s\n", text.toUtf8().constData());
}

// A printer named with --printer that cannot be used: unknown to a print
// server that answers is a command-line error; no server answering at all is
// a failure to print.
int printerRefused(const PrinterChoice& choice);

int badCommandLine(const QString& error) {
  printLine(stderr, QStringLiteral("cellprint: %1").arg(error));
  printLine(stderr, usageLine());
  return kExitBadCommandLine;
}

// Standard error of a batch run carries our messages, one line each; Qt's own
// notes about its environment would only confuse the calling program.
void keepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // Debug, info and warning messages are dropped. After a fatal one Qt ends the process when this
  // handler returns.
  if (type == QtCriticalMsg || type == QtFatalMsg) printLine(stderr, QStringLiteral("cellprint: ") + message);
}

int printerRefused(const PrinterChoice& choice) {
  // Only a bad command line gets the usage line too; another failure keeps its own status.
  if (choice.errorStatus == kExitBadCommandLine) return badCommandLine(choice.error);
  printLine(stderr, QStringLiteral("cellprint: %1").arg(choice.error));
  return choice.errorStatus;
}

// Batch runs never open a window: Qt runs on its offscreen platform.
std::unique_ptr<QGuiApplication> startOffscreenApplication(int& argc, char** argv) {
  // Installed before the application is built, so that it also filters what Qt says while
  // starting.
  qInstallMessageHandler(keepQtQuiet);
  // Qt picks its platform in the QGuiApplication constructor, so the variable must be set before
  // that. An unset variable reads as empty, matches neither name and becomes offscreen.
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform != "offscreen" && platform != "minimal") qputenv("QT_QPA_PLATFORM", "offscreen");
  // QGuiApplication keeps a reference to argc, so every function on the way passes it by
  // reference; a local copy would be gone too early.
  return std::make_unique<QGuiApplication>(argc, argv);
}

int runCount(int& argc, char** argv, const CommandLine& line) {
  const QString fileName = line.reportFileName();
  if (fileName.isEmpty()) return badCommandLine(QStringLiteral("--count needs a script named with -f FILE"));
  // The print system is asked only when a printer, not a file, sets the page.
  std::unique_ptr<QGuiApplication> application;
  if (line.pdfPath.isEmpty() && line.pngPattern.isEmpty()) application = startOffscreenApplication(argc, argv);
  PrinterChoice choice = choosePrinter(line);
  if (!choice.error.isEmpty()) return printerRefused(choice);
  // Without an orientation on the command line the printer keeps its own. This comes before the
  // count, which is made for this printer.
  if (auto orientation = line.orientation()) choice.printer->setOrientation(*orientation);
  StderrEnvironment environment;
  try {
    const auto pages = countPages(fileName, *choice.printer, environment, EmptyNameRule::Silent, line.encoding);
    // When countPages gives no number, the answer is 1.
    printLine(stdout, QString::number(pages.value_or(1)));
    return kExitDone;
  } catch (const ReportError& error) {
    printLine(stderr, error.describe());
    return kExitReportFailed;
  }
}

// The preview's page image, as the preview window would show it, written to a PNG.
int runPreviewPng(int& argc, char** argv, const CommandLine& line) {
  const QString fileName = line.reportFileName();
  if (fileName.isEmpty()) return badCommandLine(QStringLiteral("--preview-png needs a script named with -f FILE"));
  auto application = startOffscreenApplication(argc, argv);
  PrinterChoice choice = choosePrinter(line);
  if (!choice.error.isEmpty()) return printerRefused(choice);
  if (auto orientation = line.orientation()) choice.printer->setOrientation(*orientation);
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Qt gives fractional values, rounded here: 95.6 becomes 96. The scratch canvas and the image
  // maker share the vertical one.
  const ScreenResolution resolution{qRound(screen->logicalDotsPerInchX()), qRound(screen->logicalDotsPerInchY())};
  ScratchCanvas scratch(resolution.dpiY);
  QtPageImageMaker images(resolution.dpiY);
  StderrEnvironment environment;
  const int page = line.page.value_or(1);
  try {
    PreviewResult result = preview(page, fileName, *choice.printer, resolution, scratch, images, environment,
                                   line.encoding);
    if (!result.show || !result.image) {
      printLine(stderr, QStringLiteral("cellprint: the report has no page %1").arg(page));
      return kExitReportFailed;
    }
    // The cast relies on the image coming from the QtPageImageMaker passed to preview(). save()
    // returns false on failure and does not throw.
    if (!static_cast<QtPageImage&>(*result.image).finishedImage().save(line.previewPng, "PNG")) {
      printLine(stderr, QStringLiteral("Cannot write file %1").arg(line.previewPng));
      return kExitReportFailed;
    }
    return kExitDone;
  } catch (const ReportError& error) {
    printLine(stderr, error.describe());
    return kExitReportFailed;
  }
}

int runPrint(int& argc, char** argv, const CommandLine& line) {
  auto application = startOffscreenApplication(argc, argv);
  PrinterChoice choice = choosePrinter(line);
  if (!choice.error.isEmpty()) return printerRefused(choice);
  StderrEnvironment environment;
  return runUnattended(line, choice, environment);
}

}  // namespace

int runFromCommandLine(int& argc, char** argv, const QStringList& arguments) {
  const ParsedCommandLine parsed = parseCommandLine(arguments);
  if (!parsed.error.isEmpty()) return badCommandLine(parsed.error);
  const CommandLine& line = parsed.line;
  if (line.help) {
    std::fputs(helpText().toUtf8().constData(), stdout);
    return kExitDone;
  }
  if (line.version) {
    printLine(stdout, QStringLiteral("cellprint " CELLPRINT_VERSION));
    return kExitDone;
  }
  // The order settles combined options: with --count and --preview-png together, the count runs.
  // Both come before the display is looked for, so neither opens a window.
  if (line.count) return runCount(argc, argv, line);
  if (!line.previewPng.isEmpty()) return runPreviewPng(argc, argv, line);
  if (hasDisplay()) return runWithWindows(argc, argv, line);
  return runPrint(argc, argv, line);
}

}  // namespace cellprint
