#pragma once

#include <QString>
#include <utility>

#include "surface/report_error.h"

namespace cellprint {

// What went wrong between us and a print server or printer, kept as a value
// so that code deciding what to do looks at what happened, never at a
// message's wording; message() gives the words a person reads.
struct PrintServerFailure {
  enum class Kind {
    NoAnswer,          // no reply within the limit
    TooMuch,           // a reply past the largest taken
    Stopped,           // the run was asked to stop while it waited
    Unreachable,       // no connection, or nothing that could be asked
    ClosedConnection,  // the other end closed the connection instead of answering
    ConnectionLost,    // the document could not be sent, for no reason known
    Refused,           // the job or its document refused, with the server's reason if it gave one
    NoReply,           // no reply at all to the document
  };
  // What was asked when it failed: the words differ between these.
  enum class Step {
    Probe,     // whether the print server knows a queue, before Qt asks about it
    Describe,  // a printer at an IPP address asked to describe itself
    Job,       // creating the job, opening its document, or the reply to it
    Write,     // sending the document's bytes
  };

  Kind kind = Kind::Unreachable;
  Step step = Step::Job;
  // The queue's name or the printer's address; empty for the default printer.
  QString printer;
  // The print server that answers for the printer, where it is known and
  // belongs in the message: empty for a printer reached by its address, for
  // a probe that found no server, and while the document's bytes are sent
  // (those failures name the printer alone).
  QString server;
  // Why, in words: the server's own reason for a refusal, the exchange's
  // for a cut ("no reply in 30 s"); empty when none was given.
  QString reason;

  // The message as cellprint prints it: "printer 'P' does not answer (print
  // server /run/cups/cups.sock: no reply in 30 s)", "Printer 'P' did not
  // take the print job: no reason given", ...
  QString message() const;
  // The words after "did not take the print job: " for the failures that
  // read so; for the others, the message.
  QString because() const;
};

// A failure of a print job that the print server or printer caused: a
// ReportError of Failure::Output with the failure's message, which keeps
// the failure for a caller that tells the kinds apart.
class PrintServerError : public ReportError {
 public:
  explicit PrintServerError(PrintServerFailure failure)
      : ReportError(failure.message(), Failure::Output), serverFailure_(std::move(failure)) {}
  const PrintServerFailure& serverFailure() const { return serverFailure_; }

 private:
  PrintServerFailure serverFailure_;
};

}  // namespace cellprint
