#pragma once

#include <QString>

namespace cellprint {

// Where a message belongs: a script and a line number from 1, or nowhere.
struct Place {
  QString file;
  long line = 0;
  bool empty() const { return file.isEmpty(); }
};

// "FILE:LINE: text", or the text alone without a place.
inline QString placedText(const QString& text, const Place& place) {
  if (place.empty()) return text;
  return QStringLiteral("%1:%2: %3").arg(place.file).arg(place.line).arg(text);
}

// Where the messages a person must see go: a message box in the window, a
// line on standard error without one.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // The walk goes on once the message has been shown.
  virtual void showMessage(const QString& text, const Place& place) = 0;
};

// Drops every message: for a walk whose messages another walk shows.
class NoMessages final : public MessageSink {
 public:
  void showMessage(const QString&, const Place&) override {}
};

}  // namespace cellprint
