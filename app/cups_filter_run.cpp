#include "app/cups_filter_run.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QFile>
#include <QGuiApplication>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "app/filter_files.h"
#include "app/filter_settings.h"
#include "app/memory_limit.h"
#include "app/offscreen_platform.h"
#include "app/output_limit.h"
#include "app/picture_folder_trouble.h"
#include "app/printer_choice.h"
#include "engine/script_decoder.h"
#include "passes/report.h"
#include "qt/cups_filter_options.h"
#include "qt/cups_queue_printer.h"
#include "qt/disk_files.h"
#include "qt/ppd_printer.h"
#include "qt/qt_canvas.h"
#include "surface/native_path.h"
#include "surface/report_error.h"

namespace cellprint {
namespace {

// CUPS keeps a message of up to this many bytes; longer lines are cut.
constexpr qsizetype kMaxLogLine = 1900;

// One line of the job's log: "ERROR: text", "WARNING: text", "INFO: text"
// or "DEBUG: text". The text is one line whatever the script put in it.
void logLine(const char* level, const QString& text) {
  QString line = readablePath(text);
  for (QChar& c : line) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = QLatin1Char(' ');
  }
  QByteArray bytes = line.toUtf8();
  if (bytes.size() > kMaxLogLine) bytes = bytes.left(kMaxLogLine) + "...";
  std::fprintf(stderr, "%s: %s\n", level, bytes.constData());
  std::fflush(stderr);
}

// The script's messages during the print go to the job's log as warnings;
// a picture that was not let in says why.
class JobLogMessages final : public MessageSink {
 public:
  explicit JobLogMessages(const FilterFiles& files) : files_(files) {}
  void showMessage(const QString& text, const Place& place) override {
    QString line = placedText(text, place);
    for (const QString& name : files_.refusalNames()) {
      if (text.endsWith(name)) {
        line += QStringLiteral(": ") + files_.refusal(name);
        break;
      }
    }
    logLine("WARNING", line);
  }

 private:
  const FilterFiles& files_;
};

// Ends the print once it begins a page past the server's limit, or once
// the PDF has grown past its own.
class JobLimits final : public PrintProgress {
 public:
  JobLimits(int maxPages, const BoundedOutput& output) : maxPages_(maxPages), output_(output) {}
  bool pageBegun(int page) override {
    pagesPassed_ = page > maxPages_;
    return !pagesPassed_ && !output_.passed();
  }
  bool pagesPassed() const { return pagesPassed_; }

 private:
  int maxPages_;
  const BoundedOutput& output_;
  bool pagesPassed_ = false;
};

// A file of the job's own that has no name, so that nothing of it is left
// behind however the filter ends. -1 with errno set when none can be made.
int anonymousFile() {
  const QByteArray folder = qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR");
  int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != ENOENT)) return fd;
  QByteArray name = folder + "/cellprint-filter-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.constData());
  return fd;
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Copies from one descriptor to the other, from where `from` stands; false
// with errno set when either side fails.
bool copyAll(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!writeAll(to, buffer, static_cast<std::size_t>(got))) return false;
  }
}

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

QString outputLimitMessage(const QString& name, int megabytes, const QString& settingsPath) {
  return QStringLiteral("%1: the PDF grew past %2 MB, the most this print server allows (MaxOutputMegabytes in %3)")
      .arg(name)
      .arg(megabytes)
      .arg(settingsPath);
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

// The queue's page, with what the job's options ask of it. A paper or
// resolution the queue does not offer is noted and the queue's own is kept,
// as a printer keeps the paper it has loaded.
void applyJobOptions(CupsPrinter& printer, const CupsFilterOptions& options) {
  if (!options.paperAsked.isEmpty()) {
    switch (printer.selectPaperNamed(options.paperAsked)) {
      case CupsPrinter::PaperPick::Loaded: break;
      case CupsPrinter::PaperPick::Unknown:
        logLine("WARNING", QStringLiteral("media '%1' names no paper size; the queue's paper %2 is used")
                               .arg(options.paperAsked, printer.paperName()));
        break;
      case CupsPrinter::PaperPick::NotOffered:
        logLine("WARNING", QStringLiteral("the queue offers no paper '%1'; its paper %2 is used")
                               .arg(options.paperAsked, printer.paperName()));
        break;
    }
  }
  if (!options.dpiAsked.isEmpty() && !(options.dpi && printer.selectResolution(*options.dpi))) {
    logLine("WARNING", QStringLiteral("the queue offers no resolution '%1'; its own %2 dpi is used")
                           .arg(options.dpiAsked)
                           .arg(printer.pixelsPerInchY()));
  }
  printer.setOrientation(options.landscape ? Orientation::Landscape : Orientation::Portrait);
}

// The queue's page as the print server describes the queue, as a print with
// --printer QUEUE on the server has it; else as the queue's PPD file, which
// CUPS names in $PPD, describes it (cupsfilter runs filters without a server).
std::unique_ptr<CupsPrinter> queuePrinter(const QString& queue) {
  const QString ppd = qEnvironmentVariable("PPD");
  if (!queue.isEmpty()) {
    if (auto described = CupsQueuePrinter::named(queue)) {
      // The job's PageSize is a name of this PPD's.
      if (!ppd.isEmpty()) described->readPaperNamesFrom(ppd);
      return described;
    }
  }
  if (ppd.isEmpty()) return nullptr;
  return PpdPrinter::open(ppd, queue.isEmpty() ? QStringLiteral("PPD %1").arg(ppd) : queue);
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
      logLine("DEBUG", QStringLiteral("cellprint: MaxMemory is not enforced in a sanitizer build"));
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

  const CupsFilterOptions options = readCupsFilterOptions(nativePath(arguments[4]));
  ScriptSource script{name, options.encoding.isEmpty() ? QByteArray(kDefaultScriptEncoding) : options.encoding};
  if (!isUsableScriptEncoding(script.encoding)) {
    return failJob(QStringLiteral("%1: unknown or unusable encoding '%2' (cellprint-encoding)")
                       .arg(name, QString::fromUtf8(options.encoding)));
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

  std::unique_ptr<QGuiApplication> application = startOffscreenApplication(argc, argv);
  const QString queue = qEnvironmentVariable("PRINTER");
  std::unique_ptr<CupsPrinter> printer = queuePrinter(queue);
  if (!printer) {
    return failJob(QStringLiteral("%1: neither the print server nor a PPD file describes the queue '%2', so the "
                                  "report cannot be laid out for its page")
                       .arg(name, queue));
  }
  applyJobOptions(*printer, options);
  printer->setJobTitle(name);

  const int pdf = anonymousFile();
  BoundedOutput output(pdf, static_cast<std::uint64_t>(settings.settings.maxOutputMegabytes) * 1000 * 1000);
  if (pdf < 0 || !output.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return failJob(QStringLiteral("%1: no file for the PDF can be made in %2: %3")
                       .arg(name, qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp")), systemReason(errno)));
  }
  printer->writeJobsTo(&output);

  DiskFiles disk;
  FilterFiles files(disk, scriptFile, settings.settings.pictureFolders, pictureLookup());
  const FolderTroubleReport folderTroubles =
      describeFolderTroubles(files.folderTroubles(), settings.settings, settingsPath);
  for (const QString& warning : folderTroubles.warnings) logLine("WARNING", warning);
  files.setFolderNote(folderTroubles.note);
  JobLogMessages messages(files);
  JobLimits limits(settings.settings.maxPages, output);
  CupsPrinter& pages = *printer;
  const QString printerName = printer->name();
  PrinterChoice choice(std::move(printer));
  logLine("DEBUG", QStringLiteral("cellprint: ") + choice.describe());
  ScratchCanvas scratch;
  Report report(script, pages, PassEnvironment{files, files, messages}, scratch);
  PrintResult result;
  try {
    result = report.printAll(&limits);
  } catch (const ReportError& error) {
    if (output.passed()) return failJob(outputLimitMessage(name, settings.settings.maxOutputMegabytes, settingsPath));
    if (!limits.pagesPassed()) {
      return failJob(error.place().empty() ? QStringLiteral("%1: %2").arg(name, error.message()) : error.describe());
    }
    // The print was cancelled at the page past the limit.
    return failJob(QStringLiteral("%1: the report has more than %2 pages, the most this print server allows "
                                  "(MaxPages in %3)")
                       .arg(name)
                       .arg(settings.settings.maxPages)
                       .arg(settingsPath));
  }
  if (!result.jobBegun) {
    return failJob(QStringLiteral("%1: %2").arg(
        name, result.reportFound ? QStringLiteral("nothing to print") : QString::fromUtf8(kNoReportMessage)));
  }
  output.close();
  if (output.passed()) return failJob(outputLimitMessage(name, settings.settings.maxOutputMegabytes, settingsPath));
  if (output.writeError() != 0) {
    return failJob(
        QStringLiteral("%1: the PDF cannot be written in %2: %3")
            .arg(name, qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp")), systemReason(output.writeError())));
  }
  if (::lseek(pdf, 0, SEEK_SET) != 0 || !copyAll(pdf, STDOUT_FILENO)) {
    return failJob(QStringLiteral("%1: the PDF cannot be handed on: %2").arg(name, systemReason(errno)));
  }
  logLine("INFO", QStringLiteral("%1: %2 pages laid out for %3").arg(name).arg(result.pages).arg(printerName));
  return ExitStatus::Done;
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
