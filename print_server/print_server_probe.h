#pragma once

#include <QString>

#include "print_server/print_server_failure.h"

namespace cellprint {

// What the print server CUPS is set to use says when it is asked about a
// queue, or about its default destination, on a connection of ours that is
// bounded like every exchange: whether it answers at all, before Qt (which
// asks on libcups' own connection, without a limit) is asked about it.
struct ServerProbe {
  enum class Outcome {
    Answered,  // it answered, whether or not it knows the queue
    NoServer,  // nothing takes the connection: there is no print server here
    Silent,    // connected, but no reply within the limit
    TooLarge,  // a reply past the largest taken
    Failed,    // the connection failed or the run was asked to stop
  };
  Outcome outcome = Outcome::NoServer;
  QString detail;  // why, in words ("no reply in 30 s")
};

// queue: a queue's name (an instance after '/' is left out); empty asks for the default destination.
ServerProbe probePrintServer(const QString& queue);

// What failed in a probe that was not answered, about the queue (empty for
// the default printer); its message reads "printer 'Q' does not answer
// (print server /run/cups/cups.sock: no reply in 30 s)".
PrintServerFailure unansweredProbe(const QString& queue, const ServerProbe& probe);

}  // namespace cellprint
