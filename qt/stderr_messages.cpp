#include "qt/stderr_messages.h"

#include "surface/native_path.h"

namespace cellprint {

void writeLine(std::FILE* stream, const QString& text) {
  // A file name's bytes that are no UTF-8 are shown as \xNN, never mangled.
  const QByteArray line = readablePath(text).toUtf8();
  std::fprintf(stream, "%s\n", line.constData());
  std::fflush(stream);
}

QString stderrText(const QString& text, const Place& place) {
  return place.empty() ? QStringLiteral("cellprint: ") + text : placedText(text, place);
}

void StderrMessages::showMessage(const QString& text, const Place& place) {
  writeLine(stderr, stderrText(text, place));
}

}  // namespace cellprint
