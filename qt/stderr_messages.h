#pragma once

#include <QString>
#include <cstdio>

#include "surface/messages.h"

namespace cellprint {

// Writes the text as one line of UTF-8 and flushes, so lines from different
// places never mix.
void writeLine(std::FILE* stream, const QString& text);

// A message as a line of standard error: "FILE:LINE: text" where it belongs
// to a script line, else "cellprint: text", so the reader knows who speaks.
QString stderrText(const QString& text, const Place& place);

// Messages of a run without windows: each one line on standard error,
// prefixed with FILE:LINE: where it belongs to a script line.
class StderrMessages final : public MessageSink {
 public:
  void showMessage(const QString& text, const Place& place) override;
};

}  // namespace cellprint
