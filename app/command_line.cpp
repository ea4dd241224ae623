#include "app/command_line.h"

#include <array>

#include "engine/script_decoder.h"
#include "engine/str_to_int.h"
#include "surface/file_target.h"

namespace cellprint {
namespace {

constexpr int kMaxDpi = 2400;

struct LongOption {
  const char* name;
  bool takesValue;
  // Stores the value; returns an error text, empty when the value is good.
  QString (*apply)(CommandLine&, const QString& value);
};

QString positiveDpi(CommandLine& line, const QString& value) {
  bool ok = false;
  const int dpi = value.toInt(&ok);
  if (!ok || dpi < 1 || dpi > kMaxDpi) {
    return QStringLiteral("--dpi takes a whole number from 1 to %1, not '%2'").arg(kMaxDpi).arg(value);
  }
  line.dpi = dpi;
  return {};
}

QString pageNumber(CommandLine& line, const QString& value) {
  const auto page = strToInt(value.toStdString());
  if (!page) return QStringLiteral("--page takes a page number, not '%1'").arg(value);
  line.page = *page;
  return {};
}

const std::array<LongOption, 11> kLongOptions{{
    {"count", false, [](CommandLine& l, const QString&) { l.count = true; return QString(); }},
    {"help", false, [](CommandLine& l, const QString&) { l.help = true; return QString(); }},
    {"version", false, [](CommandLine& l, const QString&) { l.version = true; return QString(); }},
    {"printer", true, [](CommandLine& l, const QString& v) { l.printerName = v; return QString(); }},
    {"pdf", true, [](CommandLine& l, const QString& v) { l.pdfPath = v; return QString(); }},
    {"png", true,
     [](CommandLine& l, const QString& v) {
       if (!v.contains(QLatin1String("%d"))) {
         return QStringLiteral("--png takes a file name pattern with %d for the page number, not '%1'").arg(v);
       }
       l.pngPattern = v;
       return QString();
     }},
    {"dpi", true, positiveDpi},
    {"page", true, pageNumber},
    {"preview-png", true, [](CommandLine& l, const QString& v) { l.previewPng = v; return QString(); }},
    {"paper", true,
     [](CommandLine& l, const QString& v) {
       if (!pageSizeByName(v).isValid()) return QStringLiteral("unknown paper size '%1'").arg(v);
       l.paperName = v;
       return QString();
     }},
    {"encoding", true,
     [](CommandLine& l, const QString& v) {
       const QByteArray name = v.toLatin1();
       if (!isUsableScriptEncoding(name)) return QStringLiteral("unknown or unusable encoding '%1'").arg(v);
       l.encoding = name;
       return QString();
     }},
}};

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
QString readLongOption(CommandLine& line, const QStringList& arguments, qsizetype& i) {
  const QString word = arguments[i].mid(2);
  const qsizetype equals = word.indexOf(QLatin1Char('='));
  const QString name = equals < 0 ? word : word.left(equals);
  const LongOption* option = findLongOption(name);
  if (option == nullptr) return QStringLiteral("unknown option '--%1'").arg(name);
  if (!option->takesValue) {
    if (equals >= 0) return QStringLiteral("--%1 takes no value").arg(name);
    return option->apply(line, {});
  }
  if (equals >= 0) return option->apply(line, word.mid(equals + 1));
  if (i + 1 >= arguments.size()) return QStringLiteral("--%1 needs a value").arg(name);
  return option->apply(line, arguments[++i]);
}

}  // namespace

ParsedCommandLine parseCommandLine(const QStringList& arguments) {
  ParsedCommandLine parsed;
  CommandLine& line = parsed.line;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& word = arguments[i];
    if (word.startsWith(QLatin1String("--")) && word.size() > 2) {
      parsed.error = readLongOption(line, arguments, i);
      if (!parsed.error.isEmpty()) return parsed;
    } else if (word == QLatin1String("-f")) {
      line.originals.push_back({OriginalOption::Kind::File, nextOrEmpty(arguments, i)});
    } else if (word == QLatin1String("-o")) {
      line.originals.push_back({OriginalOption::Kind::Orientation, nextOrEmpty(arguments, i)});
    } else if (word == QLatin1String("-d")) {
      line.originals.push_back({OriginalOption::Kind::Delete, {}});
    } else if (word == QLatin1String("-p")) {
      line.originals.push_back({OriginalOption::Kind::Print, {}});
    }
  }
  const int targets = !line.printerName.isEmpty() + !line.pdfPath.isEmpty() + !line.pngPattern.isEmpty();
  if (targets > 1) parsed.error = QStringLiteral("--printer, --pdf and --png exclude each other");
  return parsed;
}

std::optional<Orientation> orientationFromValue(const QString& value) {
  if (value == QLatin1String("L") || value == QLatin1String("l")) return Orientation::Landscape;
  if (value == QLatin1String("P") || value == QLatin1String("p")) return Orientation::Portrait;
  return std::nullopt;
}

QString CommandLine::reportFileName() const {
  QString name;
  for (const OriginalOption& option : originals) {
    if (option.kind == OriginalOption::Kind::File) name = option.value;
  }
  return name;
}

std::optional<Orientation> CommandLine::orientation() const {
  std::optional<Orientation> result;
  for (const OriginalOption& option : originals) {
    if (option.kind != OriginalOption::Kind::Orientation) continue;
    if (auto o = orientationFromValue(option.value)) result = o;
  }
  return result;
}

bool CommandLine::printRequested() const {
  for (const OriginalOption& option : originals) {
    if (option.kind == OriginalOption::Kind::Print) return true;
  }
  return false;
}

bool CommandLine::deleteRequested() const {
  for (const OriginalOption& option : originals) {
    if (option.kind == OriginalOption::Kind::Delete) return true;
  }
  return false;
}

QString usageLine() {
  return QStringLiteral(
      "usage: cellprint [--count | --preview-png IMAGE] -f FILE [-o L|P] [-p] [--page N] [-d] [--printer NAME | "
      "--pdf FILE | --png PATTERN] [--dpi N] [--paper NAME] [--encoding NAME]");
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
                           "  --count          print the number of pages on standard output\n"
                           "  --preview-png IMAGE  write the preview of a page (default 1) as a PNG\n"
                           "  --printer NAME   use this print queue instead of the system's default\n"
                           "  --pdf FILE       print to a PDF file instead of a printer\n"
                           "  --png PATTERN    print one PNG per page; %d in PATTERN is the page number\n"
                           "  --dpi N          resolution of --pdf and --png output (default 600)\n"
                           "  --paper NAME     paper of --pdf and --png output (default A4)\n"
                           "  --encoding NAME  code page of the script (default windows-1251)\n"
                           "  --help           show this text\n"
                           "  --version        show the version\n"
                           "\n"
                           "Without a printer named and none on the system, the report goes to a PDF\n"
                           "beside the script and the script is kept.\n"
                           "\n"
                           "Exit status: 0 done, 1 the report failed, 2 a bad command line,\n"
                           "3 printed to the PDF beside the script because no printer was found.\n");
}

}  // namespace cellprint
