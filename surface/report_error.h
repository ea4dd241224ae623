#pragma once

#include <QString>
#include <stdexcept>

#include "surface/messages.h"

namespace cellprint {

// A failure that ends the pass: the command that started it reports the
// message, prefixed with the place when it belongs to a script line.
class ReportError : public std::runtime_error {
 public:
  explicit ReportError(const QString& message, Place place = {})
      : std::runtime_error(message.toStdString()), message_(message), place_(std::move(place)) {}
  const QString& message() const { return message_; }
  const Place& place() const { return place_; }
  void setPlace(Place place) { place_ = std::move(place); }
  // "FILE:LINE: message", or the message alone.
  QString describe() const { return placedText(message_, place_); }

 private:
  QString message_;
  Place place_;
};

}  // namespace cellprint
