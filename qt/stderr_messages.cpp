#include "qt/stderr_messages.h"

namespace cellprint {

void writeLine(std::FILE* stream, const QString& text) {
  const QByteArray line = text.toUtf8();
  std::fprintf(stream, "%s\n", line.constData());
  std::fflush(stream);
}

void StderrMessages::showMessage(const QString& text, const Place& place) {
  writeLine(stderr, placedText(text, place));
}

}  // namespace cellprint
