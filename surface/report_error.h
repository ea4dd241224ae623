#pragma once

#include <QString>
#include <stdexcept>

#include "surface/messages.h"

namespace cellprint {

// What kind of failure ended a pass, for a check that lists failures by kind
// and for the walk, which places failures of the script on their line.
enum class Failure {
  Other,
  BadInteger,           // a value that is not a valid integer
  MillimetresTooLarge,  // a size the device's pixels cannot hold
  LineTooLong,          // a command line longer than the reader keeps
  CannotRead,           // a script or picture that cannot be opened or read
  PictureNotValid,      // a picture file that is not a bitmap cellprint draws
  ReportBegunAgain,     // a second "BeginReport" while the printer's job is open
  PageBlock,            // a page header or footer block that is not closed, nested or too long
  NoRoom,               // a page header and footer that leave no room for the report's cells
  Output,               // the printer or output file refused: no script line is to blame
};

// A failure that ends the pass: the command that started it reports the
// message, prefixed with the place when it belongs to a script line.
class ReportError : public std::runtime_error {
 public:
  explicit ReportError(const QString& message, Place place = {}, Failure failure = Failure::Other)
      : std::runtime_error(message.toStdString()), message_(message), place_(std::move(place)), failure_(failure) {}
  ReportError(const QString& message, Failure failure) : ReportError(message, Place{}, failure) {}
  const QString& message() const { return message_; }
  const Place& place() const { return place_; }
  void setPlace(Place place) { place_ = std::move(place); }
  Failure failure() const { return failure_; }
  // "FILE:LINE: message", or the message alone.
  QString describe() const { return placedText(message_, place_); }

 private:
  QString message_;
  Place place_;
  Failure failure_;
};

}  // namespace cellprint
