#include "app/command_line.h"

#include <array>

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

struct LongOption {
  const char* name;
  bool takesValue;
  // Stores the value; returns an error text, empty when the value is good.
  QString (*apply)(Reading&, const QString& value);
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
  if (auto dpi = wholeNumber(value, 1, kMaxDpi, "dpi", "a whole number", error)) r.line.job.printer.dpi = dpi;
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
  r.line.job.printer.paperName = value;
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

// One row per option; kept as written, one screen for the whole vocabulary.
// clang-format off
const std::array<LongOption, 16> kLongOptions{{
    {"count", false, [](Reading& r, const QString&) { r.count = true; return QString(); }},
    {"check", false, [](Reading& r, const QString&) { r.check = true; return QString(); }},
    {"json", false, [](Reading& r, const QString&) { r.line.job.json = true; return QString(); }},
    {"help", false, [](Reading& r, const QString&) { r.line.help = true; return QString(); }},
    {"verbose", false, [](Reading& r, const QString&) { r.line.job.verbose = true; return QString(); }},
    {"version", false, [](Reading& r, const QString&) { r.line.version = true; return QString(); }},
    {"printer", true, [](Reading& r, const QString& v) { r.printerName = v; return QString(); }},
    {"pdf", true, [](Reading& r, const QString& v) { r.pdfPath = v; return QString(); }},
    {"png", true, pngPattern},
    {"dpi", true, positiveDpi},
    {"page", true, pageNumber},
    {"preview-png", true, [](Reading& r, const QString& v) { r.line.job.previewImage = v; return QString(); }},
    {"paper", true, paperName},
    {"encoding", true, encodingName},
    {"wait", true, waitSeconds},
    {"server-timeout", true, serverTimeoutSeconds},
}};
// clang-format on

const LongOption* findLongOption(const QString& name) {
  for (const LongOption& option : kLongOptions) {
    if (name == QLatin1String(option.name)) return &option;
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
  const LongOption* option = findLongOption(name);
  if (option == nullptr) return QStringLiteral("unknown option '--%1'").arg(name);
  if (!option->takesValue) {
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
    job.printer.kind = t.kind;
    job.printer.target = t.target;
    ++named;
  }
  if (named > 1) return QStringLiteral("--printer, --pdf and --png exclude each other");
  const bool fileTarget =
      job.printer.kind == PrinterRequest::Kind::PdfFile || job.printer.kind == PrinterRequest::Kind::PngFiles;
  if (fileTarget && job.printer.paperName && !pageSizeByName(*job.printer.paperName).isValid()) {
    return unknownPaperSize(*job.printer.paperName);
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

QString usageLine() {
  return QStringLiteral(
      "usage: cellprint [--check | --count | --preview-png IMAGE] [--json] -f FILE [-o L|P] [-p] [--page N] [-d] "
      "[--wait SECONDS] [--server-timeout SECONDS] "
      "[--printer NAME|URI | --pdf FILE | --png PATTERN] [--dpi N] [--paper NAME] [--encoding NAME] [--verbose]");
}

QString helpText() {
  return usageLine() + QStringLiteral(
                           "\n"
                           "Prints reports described in a report script.\n"
                           "\n"
                           "  -f FILE          the report script\n"
                           "  -o L|P           landscape or portrait paper\n"
                           "  -p               print the report at once\n"
                           "  -d               delete the script after it printed\n"
                           "  --page N         with -p: print page N alone; with --preview-png: the page to show\n"
                           "  --check          list every problem of the script, with its line, and print\n"
                           "                   nothing: FILE:LINE: error|warning: MESSAGE, then a summary\n"
                           "                   'N pages, E errors, W warnings'; exit 1 when there is an error\n"
                           "  --count          print the number of pages on standard output\n"
                           "  --json           with --check or --count: print one JSON object instead, also\n"
                           "                   when the run fails (then with an \"error\" member)\n"
                           "  --preview-png IMAGE  write the preview of a page (default 1) as a PNG\n"
                           "  --wait SECONDS   with -p on a printer: follow the job until it is printed,\n"
                           "                   for at most SECONDS; -d deletes the script only then\n"
                           "  --server-timeout SECONDS  the longest a print server or printer may stay\n"
                           "                   silent, and the longest one request may take (1 to 3600,\n"
                           "                   default 30); one that does not answer in time fails the\n"
                           "                   print (exit 1), and --wait ends by SECONDS plus this\n"
                           "  --printer NAME   use this print queue instead of the system's default, or\n"
                           "  --printer URI    a network printer with no queue (ipp://HOST/..., ipps://)\n"
                           "  --pdf FILE       print to a PDF file instead of a printer\n"
                           "  --png PATTERN    print one PNG per page; %d in PATTERN is the page number\n"
                           "  --dpi N          resolution: one the printer offers (default its own), or\n"
                           "                   of --pdf and --png output from 1 to 2400 (default 600)\n"
                           "  --paper NAME     paper: one the printer offers (default its own), or of\n"
                           "                   --pdf and --png output (default A4)\n"
                           "  --encoding NAME  code page of the script (default windows-1251)\n"
                           "  --verbose        say on standard error what the pages are laid out for\n"
                           "  --help           show this text\n"
                           "  --version        show the version\n"
                           "\n"
                           "--check prints one line a finding, then a summary; with --json one object\n"
                           "(shown here on fewer lines than it is printed on):\n"
                           "  $ cellprint --check -f report.txt --pdf out.pdf\n"
                           "  report.txt:4: warning: not a command; did you mean Width?\n"
                           "  report.txt:9: error: '12mm' is not a valid integer value\n"
                           "  1 pages, 1 errors, 1 warnings\n"
                           "  $ cellprint --check --json -f report.txt --pdf out.pdf\n"
                           "  {\"errors\": 1, \"file\": \"report.txt\", \"findings\": [{\"code\": \"not-a-command\",\n"
                           "   \"line\": 4, \"message\": \"...\", \"severity\": \"warning\"}, ...], \"pages\": 1,\n"
                           "   \"warnings\": 1}\n"
                           "  $ cellprint --count --json -f letter.txt --pdf out.pdf\n"
                           "  {\"file\": \"letter.txt\", \"pages\": 2}\n"
                           "  $ cellprint --count --json -f broken.txt --pdf out.pdf\n"
                           "  {\"error\": {\"line\": 5, \"message\": \"'1x' is not a valid integer value\"},\n"
                           "   \"file\": \"broken.txt\"}\n"
                           "\n"
                           "Pages are laid out on the printable area of the printer's paper, at its\n"
                           "resolution. Without a printer named and none on the system, the report goes\n"
                           "to a PDF beside the script and the script is kept.\n"
                           "\n"
                           "A print to a printer writes the job's name (PRINTER-ID, as lp names jobs) as\n"
                           "one line on standard output as soon as the job exists.\n"
                           "\n"
                           "Exit status: 0 done (with --wait: the job was printed), 1 the report failed\n"
                           "or printed nothing, or the job was aborted or cancelled, 2 a bad command line,\n"
                           "3 printed to the PDF beside the script because no printer was found,\n"
                           "4 the job was not finished when --wait ran out (or the print server stopped\n"
                           "answering); it stays in the queue and the script is kept.\n");
}

ExitStatus refuseCommandLine(const QString& error) {
  writeLine(stderr, stderrText(error, {}));
  writeLine(stderr, usageLine());
  return ExitStatus::BadCommandLine;
}

}  // namespace cellprint
