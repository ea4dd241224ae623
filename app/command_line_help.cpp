// The usage line and --help, made from the command line's table of options.
#include <QStringList>

#include "app/command_line.h"
#include "app/option_description.h"

namespace cellprint {
namespace {

// The usage line's shape: each option named here is followed by its value
// (both forms' values for an option with two, "NAME|URI").
constexpr const char* kUsageShape =
    "[--check | --count | --preview-png] [--json] -f [-o] [-p] [--page] [-d] [--wait] [--server-timeout] "
    "[--printer | --pdf | --png] [--dpi] [--paper] [--encoding] [--verbose]";

// Where the help's descriptions begin: after "  --wait SECONDS" and two spaces at least.
constexpr qsizetype kHelpColumn = 19;

// Gathers the value of each table entry with this exact name, since an option with two forms has
// one entry per form: NAME and URI become "NAME|URI". The result is empty both for a name the
// table lacks and for an option that takes no value, and withValue treats the two alike.
QString valuesOf(const std::vector<OptionDescription>& options, QStringView name) {
  QStringList values;
  for (const OptionDescription& option : options) {
    if (option.value != nullptr && name == QLatin1String(option.name)) values << QLatin1String(option.value);
  }
  return values.join(QLatin1Char('|'));
}

// "--png]" is "--png PATTERN]".
QString withValue(const std::vector<OptionDescription>& options, const QString& word) {
  // Both loops stop where the ends meet, so a word of brackets alone leaves an empty name instead
  // of running past the string.
  qsizetype from = 0;
  qsizetype to = word.size();
  while (from < to && word[from] == QLatin1Char('[')) ++from;
  while (to > from && word[to - 1] == QLatin1Char(']')) --to;
  const QString values = valuesOf(options, QStringView(word).mid(from, to - from));
  // Words such as "|" or "[--check" match no entry with a value and go back unchanged, brackets
  // included.
  if (values.isEmpty()) return word;
  // The value goes in before the closing brackets: for "--png]", to is 5, giving "--png", "
  // PATTERN" and "]". Opening brackets stay in the left part.
  return word.left(to) + QLatin1Char(' ') + values + word.mid(to);
}

QString optionLines(const std::vector<OptionDescription>& options) {
  QString text;
  for (const OptionDescription& option : options) {
    QString tag = QStringLiteral("  ") + QLatin1String(option.name);
    if (option.value != nullptr) tag += QLatin1Char(' ') + QLatin1String(option.value);
    // These two spaces still part the tag from its description when the tag is too long for the
    // column.
    tag += QStringLiteral("  ");
    const QString indent(kHelpColumn, QLatin1Char(' '));
    // The split keeps empty parts, so even an empty help text gives one line and first() has
    // something to return.
    const QStringList lines = QString::fromUtf8(option.help).split(QLatin1Char('\n'));
    // Padding never cuts: "  --wait SECONDS  " is 18 characters and gets one more space, while a
    // tag past 19 pushes its first description line to the right. Continuation lines still start
    // at column 19.
    text += tag.leftJustified(kHelpColumn) + lines.first() + QLatin1Char('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) text += indent + lines[i] + QLatin1Char('\n');
  }
  return text;
}

}  // namespace

QString usageLine() {
  const std::vector<OptionDescription> options = commandLineOptions();
  QStringList words;
  // The shape must keep single spaces around each option and each "|", because a word is looked up
  // whole. An option in the table but not in the shape shows up in the help's list only.
  for (const QString& word : QString::fromLatin1(kUsageShape).split(QLatin1Char(' '))) {
    words << withValue(options, word);
  }
  return QStringLiteral("usage: cellprint ") + words.join(QLatin1Char(' '));
}

QString helpText() {
  // The usage line has no line end of its own, so the text after it begins with one. Only the
  // usage line and the option list follow the table; the sample output and exit statuses are fixed
  // text, to be edited by hand when those change.
  return usageLine() +
         QStringLiteral(
             "\n"
             "Prints reports described in a report script.\n"
             "\n") +
         optionLines(commandLineOptions()) +
         QStringLiteral(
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

}  // namespace cellprint
