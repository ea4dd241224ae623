#include "app/command_line.h"

#include <iterator>

#include "app/option_description.h"
#include "engine/script_decoder.h"
#include "engine/str_to_int.h"
#include "print_server/server_exchange.h"
#include "qt/paper_names.h"
#include "qt/stderr_messages.h"

namespace cellprint {
namespace {

constexpr int kMaxDpi = 2400;
// A week: longer than any print queue should hold a calling program.
constexpr int kMaxWaitSeconds = 7 * 24 * 3600;

// The line as it is read: what the options set, before the job is settled.
struct Reading {
  CommandLine line;
  bool count = false;
  bool check = false;
  QString printerName;
  QString pdfPath;
  QString pngPattern;
};

// An option's description and what it does. A short option is read by its
// place on the line (readShortOptions); another form of an option only
// describes it: both leave apply empty.
struct Option {
  OptionDescription about;
  // Stores the value; returns an error text, empty when the value is good.
  QString (*apply)(Reading&, const QString& value) = nullptr;
};

// A whole number from lowest to highest, or why the value is not one:
// "--dpi takes a whole number from 1 to 2400, not 'x'".
std::optional<int> wholeNumber(const QString& value, int lowest, int highest, const char* option, const char* what,
                               QString& error) {
  bool ok = false;
  const int number = value.toInt(&ok);
  if (ok && number >= lowest && number <= highest) return number;
  error = QStringLiteral("--%1 takes %2 from %3 to %4, not '%5'")
              .arg(QLatin1String(option), QLatin1String(what))
              .arg(lowest)
              .arg(highest)
              .arg(value);
  return std::nullopt;
}

QString positiveDpi(Reading& r, const QString& value) {
  QString error;
  if (auto dpi = wholeNumber(value, 1, kMaxDpi, "dpi", "a whole number", error)) r.line.job.printerRequest.dpi = dpi;
  return error;
}

QString waitSeconds(Reading& r, const QString& value) {
  QString error;
  if (auto seconds = wholeNumber(value, 0, kMaxWaitSeconds, "wait", "a number of seconds", error)) {
    r.line.job.waitSeconds = seconds;
  }
  return error;
}

QString serverTimeoutSeconds(Reading& r, const QString& value) {
  QString error;
  if (auto seconds =
          wholeNumber(value, 1, kLongestServerTimeoutSeconds, "server-timeout", "a number of seconds", error)) {
    r.line.job.serverTimeoutSeconds = *seconds;
  }
  return error;
}

QString pngPattern(Reading& r, const QString& value) {
  if (!value.contains(QLatin1String("%d"))) {
    return QStringLiteral("--png takes a file name pattern with %d for the page number, not '%1'").arg(value);
  }
  r.pngPattern = value;
  return {};
}

// A printer's own paper names are known once the printer is: they are
// checked there; file targets take Qt's names, checked when the line is read.
QString paperName(Reading& r, const QString& value) {
  r.line.job.printerRequest.paperName = value;
  return {};
}

QString encodingName(Reading& r, const QString& value) {
  const QByteArray name = value.toLatin1();
  const QString trouble = scriptEncodingTrouble(name);
  if (trouble.isEmpty()) r.line.job.script.encoding = name;
  return trouble;
}

QString pageNumber(Reading& r, const QString& value) {
  const auto page = strToInt(value.toStdString());
  if (!page) return QStringLiteral("--page takes a page number, not '%1'").arg(value);
  r.line.job.page = *page;
  return {};
}

// Every option: what --help and the manual say of it, and what it does.
// The help's lines are kept as --help shows them; one row per option form.
// clang-format off
const Option kOptions[] = {
    {{.name = "-f", .value = "FILE", .help = "the report script"}},
    {{.name = "-o", .value = "L|P", .help = "landscape or portrait paper", .literalValue = true}},
    {{.name = "-p", .help = "print the report at once"}},
    {{.name = "-d", .help = "delete the script after it printed"}},
    {{.name = "--page", .value = "N",
      .help = "with -p: print page N alone; with --preview-png: the page to show"},
     pageNumber},
    {{.name = "--check",
      .help = "list every problem of the script, with its line, and print\n"
              "nothing: FILE:LINE: error|warning: MESSAGE, then a summary\n"
              "'N pages, E errors, W warnings'; exit 1 when there is an error",
      .manualSection = "CHECKING A SCRIPT"},
     [](Reading& r, const QString&) { r.check = true; return QString(); }},
    {{.name = "--count", .help = "print the number of pages on standard output"},
     [](Reading& r, const QString&) { r.count = true; return QString(); }},
    {{.name = "--json",
      .help = "with --check or --count: print one JSON object instead, also\n"
              "when the run fails (then with an \"error\" member)",
      .manualSection = "CHECKING A SCRIPT"},
     [](Reading& r, const QString&) { r.line.job.json = true; return QString(); }},
    {{.name = "--preview-png", .value = "IMAGE", .help = "write the preview of a page (default 1) as a PNG"},
     [](Reading& r, const QString& v) { r.line.job.previewImage = v; return QString(); }},
    {{.name = "--wait", .value = "SECONDS",
      .help = "with -p on a printer: follow the job until it is printed,\n"
              "for at most SECONDS; -d deletes the script only then",
      .manualSection = "PRINTING FROM ANOTHER PROGRAM"},
     waitSeconds},
    {{.name = "--server-timeout", .value = "SECONDS",
      .help = "the longest a print server or printer may stay\n"
              "silent, and the longest one request may take (1 to 3600,\n"
              "default 30); one that does not answer in time fails the\n"
              "print (exit 1), and --wait ends by SECONDS plus this"},
     serverTimeoutSeconds},
    {{.name = "--printer", .value = "NAME", .help = "use this print queue instead of the system's default, or"},
     [](Reading& r, const QString& v) { r.printerName = v; return QString(); }},
    {{.name = "--printer", .value = "URI", .help = "a network printer with no queue (ipp://HOST/..., ipps://)",
      .manualNote = "Such a printer is asked for its paper, margins and resolution itself; one\n"
                    "that does not answer is a failure (status 1), never a reason for the\n"
                    "fallback PDF."}},
    {{.name = "--pdf", .value = "FILE", .help = "print to a PDF file instead of a printer"},
     [](Reading& r, const QString& v) { r.pdfPath = v; return QString(); }},
    {{.name = "--png", .value = "PATTERN", .help = "print one PNG per page; %d in PATTERN is the page number"},
     pngPattern},
    {{.name = "--dpi", .value = "N",
      .help = "resolution: one the printer offers (default its own), or\n"
              "of --pdf and --png output from 1 to 2400 (default 600)"},
     positiveDpi},
    {{.name = "--paper", .value = "NAME",
      .help = "paper: one the printer offers (default its own), or of\n"
              "--pdf and --png output (default A4)"},
     paperName},
    {{.name = "--encoding", .value = "NAME", .help = "code page of the script (default windows-1251)"},
     encodingName},
    {{.name = "--verbose", .help = "say on standard error what the pages are laid out for"},
     [](Reading& r, const QString&) { r.line.job.verbose = true; return QString(); }},
    {{.name = "--help", .help = "show this text"},
     [](Reading& r, const QString&) { r.line.help = true; return QString(); }},
    {{.name = "--version", .help = "show the version"},
     [](Reading& r, const QString&) { r.line.version = true; return QString(); }},
};
// clang-format on

// The long option of that name ("page" for --page), or none.
const Option* findLongOption(const QString& name) {
  for (const Option& option : kOptions) {
    if (option.apply != nullptr && name == QLatin1String(option.about.name + 2)) return &option;
  }
  return nullptr;
}

QString nextOrEmpty(const QStringList& arguments, qsizetype i) {
  return i + 1 < arguments.size() ? arguments[i + 1] : QString();
}

// "--name VALUE" or "--name=VALUE". Advances i past a value taken from the next argument.
QString readLongOption(Reading& reading, const QStringList& arguments, qsizetype& i) {
  const QString word = arguments[i].mid(2);
  const qsizetype equals = word.indexOf(QLatin1Char('='));
  const QString name = equals < 0 ? word : word.left(equals);
  const Option* option = findLongOption(name);
  if (option == nullptr) return QStringLiteral("unknown option '--%1'").arg(name);
  if (option->about.value == nullptr) {
    if (equals >= 0) return QStringLiteral("--%1 takes no value").arg(name);
    return option->apply(reading, {});
  }
  if (equals >= 0) return option->apply(reading, word.mid(equals + 1));
  if (i + 1 >= arguments.size()) return QStringLiteral("--%1 needs a value").arg(name);
  return option->apply(reading, arguments[++i]);
}

// Reads "-f", "-o", "-d" and "-p" from left to right into the job: the last
// "-f" names the script ("-f" as the last word names none), the last "-o"
// that names an orientation holds, "-d" and "-p" are remembered.
void readShortOptions(const std::vector<ShortOption>& options, Job& job) {
  job.script.path.clear();
  for (const ShortOption& option : options) {
    switch (option.kind) {
      case ShortOption::Kind::File: job.script.path = option.value; break;
      case ShortOption::Kind::Orientation:
        if (const auto orientation = orientationFromValue(option.value)) job.orientation = orientation;
        break;
      case ShortOption::Kind::Delete: job.deleteAfterPrint = true; break;
      case ShortOption::Kind::Print: job.printNow = true; break;
    }
  }
}

// The job the whole line asks for: the short options read to their end
// (the last -f names the script, and -f as the last word names none; the last
// -o that names an orientation holds) and the one place the pages go.
QString settleJob(Reading& reading) {
  Job& job = reading.line.job;
  readShortOptions(reading.line.shortOptions, job);
  if (reading.check && (reading.count || !job.previewImage.isEmpty())) {
    return QStringLiteral("--check goes alone, without --count or --preview-png");
  }
  if (job.json && !reading.check && !reading.count) return QStringLiteral("--json goes with --check or --count");
  if (reading.check) {
    job.kind = JobKind::Check;
  } else if (reading.count) {
    job.kind = JobKind::Count;
  } else if (!job.previewImage.isEmpty()) {
    job.kind = JobKind::PreviewPng;
  }
  const struct {
    const QString& target;
    PrinterRequest::Kind kind;
  } targets[] = {
      {reading.printerName, PrinterRequest::Kind::Queue},
      {reading.pdfPath, PrinterRequest::Kind::PdfFile},
      {reading.pngPattern, PrinterRequest::Kind::PngFiles},
  };
  int named = 0;
  for (const auto& t : targets) {
    if (t.target.isEmpty()) continue;
    job.printerRequest.kind = t.kind;
    job.printerRequest.target = t.target;
    ++named;
  }
  if (named > 1) return QStringLiteral("--printer, --pdf and --png exclude each other");
  const bool fileTarget = job.printerRequest.kind == PrinterRequest::Kind::PdfFile ||
                          job.printerRequest.kind == PrinterRequest::Kind::PngFiles;
  if (fileTarget && job.printerRequest.paperName && !pageSizeByName(*job.printerRequest.paperName).isValid()) {
    return unknownPaperSize(*job.printerRequest.paperName);
  }
  return {};
}

}  // namespace

ParsedCommandLine parseCommandLine(const QStringList& arguments) {
  Reading reading;
  std::vector<ShortOption>& shortOptions = reading.line.shortOptions;
  // The word after -f is a file name, whatever it looks like; a short option
  // word there still acts as its option too, as callers expect.
  qsizetype fileNameAt = -1;
  // After a bad long option the rest of the line is read only for the script
  // and --json, so that a caller who asked for JSON gets the error as JSON.
  QString firstError;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& word = arguments[i];
    if (word.startsWith(QLatin1String("--")) && word.size() > 2 && i != fileNameAt) {
      if (!firstError.isEmpty()) {
        if (word == QLatin1String("--json")) reading.line.job.json = true;
        continue;
      }
      firstError = readLongOption(reading, arguments, i);
    } else if (word == QLatin1String("-f")) {
      shortOptions.push_back({ShortOption::Kind::File, nextOrEmpty(arguments, i)});
      fileNameAt = i + 1;
    } else if (word == QLatin1String("-o")) {
      shortOptions.push_back({ShortOption::Kind::Orientation, nextOrEmpty(arguments, i)});
    } else if (word == QLatin1String("-d")) {
      shortOptions.push_back({ShortOption::Kind::Delete, {}});
    } else if (word == QLatin1String("-p")) {
      shortOptions.push_back({ShortOption::Kind::Print, {}});
    }
  }
  const QString error = settleJob(reading);
  return ParsedCommandLine{std::move(reading.line), firstError.isEmpty() ? error : firstError};
}

std::optional<Orientation> orientationFromValue(const QString& value) {
  if (value == QLatin1String("L") || value == QLatin1String("l")) return Orientation::Landscape;
  if (value == QLatin1String("P") || value == QLatin1String("p")) return Orientation::Portrait;
  return std::nullopt;
}

QString unknownPaperSize(const QString& name) { return QStringLiteral("unknown paper size '%1'").arg(name); }

std::vector<OptionDescription> commandLineOptions() {
  std::vector<OptionDescription> descriptions;
  descriptions.reserve(std::size(kOptions));
  for (const Option& option : kOptions) descriptions.push_back(option.about);
  return descriptions;
}

ExitStatus refuseCommandLine(const QString& error) {
  writeLine(stderr, stderrText(error, {}));
  writeLine(stderr, usageLine());
  return ExitStatus::BadCommandLine;
}

}  // namespace cellprint
