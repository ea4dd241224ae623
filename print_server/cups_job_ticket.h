#pragma once

#include <QString>
#include <memory>

#include "print_server/cups_destination.h"

namespace cellprint {

// A job as the print system numbers it, to follow it after it was sent.
struct CupsJobTicket {
  std::shared_ptr<CupsDestination> destination;
  int id = 0;
  // "DEST-ID", as lp names jobs.
  QString name() const { return QStringLiteral("%1-%2").arg(destination->jobPrefix()).arg(id); }
};

}  // namespace cellprint
