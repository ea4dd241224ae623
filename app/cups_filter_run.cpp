#include "app/cups_filter_run.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>

#include "app/filter_files.h"
#include "app/filter_settings.h"
#include "app/job_log.h"
#include "app/job_log_front.h"
#include "app/memory_limit.h"
#include "app/output_limit.h"
#include "app/picture_folder_trouble.h"
#include "app/print_run.h"
#include "app/printer_choice.h"
#include "app/run_start.h"
#include "app/unnamed_files.h"
#include "engine/script_decoder.h"
#include "passes/report.h"
#include "print_server/cups_filter_options.h"
#include "qt/disk_files.h"
#include "qt/qt_canvas.h"
#include "qt/stderr_messages.h"
#include "surface/native_path.h"

namespace cellprint {
namespace {

// The job's time limit: when it passes, the filter writes why and ends at
// once, wherever the print stands. Only what a signal handler may do.
char timeLimitLine[1024];
std::size_t timeLimitLength = 0;

extern "C" void timeLimitPassed(int) {
  if (timeLimitLength > 0) {
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, timeLimitLine, timeLimitLength);
  }
  ::_exit(1);
}

QString timeLimitMessage(const QString& name, int seconds, const QString& settingsPath) {
  return QStringLiteral("%1: the job took longer than %2 seconds, the most this print server allows (MaxSeconds in %3)")
      .arg(name)
      .arg(seconds)
      .arg(settingsPath);
}

void armTimeLimit(const QString& message, int seconds) {
  QByteArray line = "ERROR: " + message.toUtf8().left(static_cast<qsizetype>(sizeof timeLimitLine) - 16) + "\n";
  std::memcpy(timeLimitLine, line.constData(), static_cast<std::size_t>(line.size()));
  timeLimitLength = static_cast<std::size_t>(line.size());
  struct sigaction action = {};
  action.sa_handler = timeLimitPassed;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGALRM, &action, nullptr);
  ::alarm(static_cast<unsigned>(seconds));
}

// The name the script goes by in messages and as the PDF's title: the job's
// title, which lp makes the file's name.
QString scriptName(const QString& title) {
  const QString name = title.trimmed();
  return name.isEmpty() ? QStringLiteral("script") : name;
}

ExitStatus failJob(const QString& message) {
  logLine("ERROR", message);
  return ExitStatus::ReportFailed;
}

// The job as the command line would ask for it: the script in the code page
// its options name, printed at once on the job's queue with the paper,
// resolution and orientation they ask for, which the queue may not have.
Job filterJob(const QString& name, const CupsFilterOptions& options) {
  Job job;
  job.script = ScriptSource{name, options.encoding.isEmpty() ? QByteArray(kDefaultScriptEncoding) : options.encoding};
  job.printNow = true;
  job.verbose = true;  // the job's log tells what the pages are laid out for, at DEBUG level
  job.orientation = options.landscape ? Orientation::Landscape : Orientation::Portrait;
  PrinterRequest& printer = job.printerRequest;
  printer.kind = PrinterRequest::Kind::JobQueue;
  printer.target = qEnvironmentVariable("PRINTER");
  printer.ppdFile = qEnvironmentVariable("PPD");
  if (!options.paperAsked.isEmpty()) printer.paperName = options.paperAsked;
  printer.dpi = options.dpi;
  printer.dpiWords = options.dpiAsked;
  printer.misfit = PrinterRequest::Misfit::KeepPrinters;
  return job;
}

// The job's memory cap, from the settings; a message when the job cannot go on.
std::optional<QString> capMemory(const QString& name, int mebibytes, const QString& settingsPath) {
  const QString message = QStringLiteral(
                              "%1: the job needs more than %2 MiB of memory, the most this print server allows "
                              "(MaxMemory in %3)")
                              .arg(name)
                              .arg(mebibytes)
                              .arg(settingsPath);
  switch (capJobMemory(static_cast<std::uint64_t>(mebibytes), message)) {
    case MemoryCap::Set: return std::nullopt;
    case MemoryCap::NotEnforced:
      logLine("DEBUG", stderrText(QStringLiteral("MaxMemory is not enforced in a sanitizer build"), {}));
      return std::nullopt;
    case MemoryCap::AlreadyPast: return message;
    case MemoryCap::Failed: break;
  }
  return QStringLiteral("%1: the memory limit (MaxMemory in %2) cannot be set: %3")
      .arg(name, settingsPath, systemReason(errno));
}

// Pictures are looked up by the kernel's openat2 where it has it; the tests
// set CELLPRINT_PICTURE_LOOKUP=walk to run the lookup kept for kernels
// without it, which must give the same answers.
BeneathLookup pictureLookup() {
  return qgetenv("CELLPRINT_PICTURE_LOOKUP") == "walk" ? BeneathLookup::Walk : BeneathLookup::Auto;
}

ExitStatus runCupsFilterJob(int& argc, char** argv, const QStringList& arguments) {
  if (arguments.size() != 5 && arguments.size() != 6) {
    return failJob(
        QStringLiteral("cellprint --cups-filter is run by CUPS as a filter, with the job's number, user, "
                       "title, copies, options and file"));
  }
  const QString name = scriptName(arguments[2]);
  const QString settingsPath = filterSettingsPath();
  // The time limit holds from the start, reading the settings included.
  armTimeLimit(timeLimitMessage(name, FilterSettings::kDefaultMaxSeconds, settingsPath),
               FilterSettings::kDefaultMaxSeconds);
  const FilterSettingsRead settings = readFilterSettings(settingsPath);
  if (!settings.error.isEmpty()) return failJob(settings.error);
  armTimeLimit(timeLimitMessage(name, settings.settings.maxSeconds, settingsPath), settings.settings.maxSeconds);
  if (const auto refusal = capMemory(name, settings.settings.maxMemory, settingsPath)) return failJob(*refusal);

  const Job job = filterJob(name, readCupsFilterOptions(nativePath(arguments[4])));
  if (const QString trouble = scriptEncodingTrouble(job.script.encoding); !trouble.isEmpty()) {
    return failJob(QStringLiteral("%1: %2 (cellprint-encoding)").arg(name, trouble));
  }

  // The script: the file CUPS names, else standard input kept in a file of the job's own.
  QString scriptFile;
  if (arguments.size() == 6) {
    scriptFile = arguments[5];
  } else {
    const int kept = anonymousFile();
    if (kept < 0 || !copyAll(STDIN_FILENO, kept)) {
      return failJob(
          QStringLiteral("%1: the script cannot be read from standard input: %2").arg(name, systemReason(errno)));
    }
    scriptFile = QStringLiteral("/proc/self/fd/%1").arg(kept);
  }

  const auto platform = startPlatform(argc, argv, Platform::Offscreen);
  // CUPS ends a cancelled job's filters with SIGTERM: they end at once.
  prepareRun(job, /*catchStops=*/false);
  auto chosen = printerForJob(job);
  if (const auto* refusal = std::get_if<PrinterRefusal>(&chosen)) {
    return failJob(QStringLiteral("%1: %2").arg(name, refusal->message));
  }
  ChosenPrinter& choice = std::get<ChosenPrinter>(chosen);

  const int pdf = anonymousFile();
  BoundedOutput output(pdf, static_cast<std::uint64_t>(settings.settings.maxOutputMegabytes) * 1000 * 1000);
  if (pdf < 0 || !output.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return failJob(QStringLiteral("%1: no file for the PDF can be made in %2: %3")
                       .arg(name, qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp")), systemReason(errno)));
  }
  choice.cupsPrinter()->writeJobsTo(&output);

  DiskFiles disk;
  FilterFiles files(disk, scriptFile, settings.settings.pictureFolders, pictureLookup());
  const FolderTroubleReport folderTroubles =
      describeFolderTroubles(files.folderTroubles(), settings.settings, settingsPath);
  for (const QString& warning : folderTroubles.warnings) logLine("WARNING", warning);
  files.setFolderNote(folderTroubles.note);
  JobLogMessages messages(files);
  JobLogFront front(name, JobCaps{settings.settings.maxPages, settings.settings.maxOutputMegabytes, settingsPath},
                    output, pdf);
  front.setPrinterName(choice.cupsPrinter()->name());
  ScratchCanvas scratch;
  Report report(job.script, choice.printer(), PassEnvironment{files, files, messages}, scratch);
  return runPrint(job, choice, report, front).status;
}

}  // namespace

ExitStatus runCupsFilter(int& argc, char** argv, const QStringList& arguments) {
  try {
    return runCupsFilterJob(argc, argv, arguments);
  } catch (const std::bad_alloc&) {
    // An allocation refused under the job's memory cap.
    memoryCapPassed();
  }
}

}  // namespace cellprint
