/*
 * Puts messages on standard error as lines of the job's log; showMessage() adds a refused
 * picture's reason before logLine() blanks control characters and cuts the text.
 */
#include "app/job_log.h"

#include <cstdio>

#include "surface/native_path.h"

namespace cellprint {
namespace {

// CUPS keeps a message of up to this many bytes; longer lines are cut.
constexpr qsizetype kMaxLogLine = 1900;

}  // namespace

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

void JobLogMessages::showMessage(const QString& text, const Place& place) {
  QString line = placedText(text, place);
  for (const QString& name : files_.refusalNames()) {
    // Several refused names may fit the ending, but they share one reason, so the first found will
    // do.
    if (text.endsWith(name)) {
      line += QStringLiteral(": ") + files_.refusal(name);
      break;
    }
  }
  logLine("WARNING", line);
}

}  // namespace cellprint
