#include "qt/stderr_messages.h"

namespace cellprint {

void writeLine(std::FILE* stream, const QString& text) {
  const QByteArray line = text.toUtf8();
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
