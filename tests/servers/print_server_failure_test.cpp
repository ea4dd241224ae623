// What failed between cellprint and a print server or printer, as a value:
// each kind, at each step that meets it, reads as the message cellprint has
// always printed (the scripts that drive real servers match these words),
// and the failures made by real calls here are of the kind they say.
#include "print_server/print_server_failure.h"

#include <gtest/gtest.h>

#include "print_server/cups_destination.h"
#include "print_server/print_server_probe.h"

namespace cellprint {
namespace {

using Kind = PrintServerFailure::Kind;
using Step = PrintServerFailure::Step;

constexpr char kSocket[] = "/run/cups/cups.sock";
constexpr char kAddress[] = "ipp://127.0.0.1:8631/ipp/print";

struct MessageCase {
  PrintServerFailure failure;
  const char* message;
  // What the job's document tells its writer; null when that is the message.
  const char* because = nullptr;
};

PrintServerFailure failure(Kind kind, Step step, const char* printer, const char* server, const char* reason) {
  return {.kind = kind,
          .step = step,
          .printer = QString::fromUtf8(printer),
          .server = QString::fromUtf8(server),
          .reason = QString::fromUtf8(reason)};
}

const MessageCase kMessages[] = {
    // No reply within the limit: the server is named where one answers for the printer.
    {failure(Kind::NoAnswer, Step::Job, "PDF", kSocket, "no reply in 30 s"),
     "printer 'PDF' does not answer (print server /run/cups/cups.sock: no reply in 30 s)"},
    {failure(Kind::NoAnswer, Step::Describe, kAddress, "", "no reply in 3 s"),
     "printer 'ipp://127.0.0.1:8631/ipp/print' does not answer (no reply in 3 s)"},
    {failure(Kind::NoAnswer, Step::Write, "PDF", "", "no reply in 3 s"),
     "printer 'PDF' does not answer (no reply in 3 s)"},
    {failure(Kind::NoAnswer, Step::Probe, "", kSocket, "no reply in 3 s"),
     "the default printer does not answer (print server /run/cups/cups.sock: no reply in 3 s)"},
    // Too much of a reply.
    {failure(Kind::TooMuch, Step::Job, "PDF", kSocket, "a reply larger than 8 MiB"),
     "printer 'PDF' sent a reply larger than 8 MiB"},
    {failure(Kind::TooMuch, Step::Describe, kAddress, "", "a reply larger than 8 MiB"),
     "printer 'ipp://127.0.0.1:8631/ipp/print' sent a reply larger than 8 MiB"},
    {failure(Kind::TooMuch, Step::Write, "PDF", "", "a reply larger than 8 MiB"),
     "Printer 'PDF' did not take the print job: a reply larger than 8 MiB", "a reply larger than 8 MiB"},
    {failure(Kind::TooMuch, Step::Probe, "PDF", kSocket, "a reply larger than 8 MiB"),
     "printer 'PDF': the print server /run/cups/cups.sock sent a reply larger than 8 MiB"},
    // A stop request while it was asked.
    {failure(Kind::Stopped, Step::Describe, kAddress, "", "the run was asked to stop"),
     "printer 'ipp://127.0.0.1:8631/ipp/print' was not asked to the end: the run was asked to stop"},
    {failure(Kind::Stopped, Step::Job, "PDF", kSocket, "the run was asked to stop"),
     "Printer 'PDF' did not take the print job: the run was asked to stop", "the run was asked to stop"},
    {failure(Kind::Stopped, Step::Write, "PDF", "", "the run was asked to stop"),
     "Printer 'PDF' did not take the print job: the run was asked to stop", "the run was asked to stop"},
    // Nothing to ask.
    {failure(Kind::Unreachable, Step::Job, "PDF", kSocket, ""), "Printer 'PDF' cannot be reached: no reason given"},
    {failure(Kind::Unreachable, Step::Job, "PDF", kSocket, "Connection refused"),
     "Printer 'PDF' cannot be reached: Connection refused"},
    {failure(Kind::Unreachable, Step::Describe, "ipp:/x", "", "not a printer's address"),
     "printer 'ipp:/x' cannot be reached: not a printer's address"},
    {failure(Kind::Unreachable, Step::Probe, "PDF", "", "no print server answers"),
     "printer 'PDF' cannot be reached: no print server answers"},
    {failure(Kind::Unreachable, Step::Probe, "", kSocket, "the connection was closed"),
     "the default printer cannot be reached (print server /run/cups/cups.sock: the connection was closed)"},
    // The job or its document not taken: who closed the connection follows from the printer's name.
    {failure(Kind::ClosedConnection, Step::Job, "PDF", kSocket, ""),
     "Printer 'PDF' did not take the print job: the print server closed the connection",
     "the print server closed the connection"},
    {failure(Kind::ClosedConnection, Step::Write, kAddress, "", ""),
     "Printer 'ipp://127.0.0.1:8631/ipp/print' did not take the print job: the printer closed the connection",
     "the printer closed the connection"},
    {failure(Kind::ConnectionLost, Step::Write, "PDF", "", ""),
     "Printer 'PDF' did not take the print job: the connection was closed", "the connection was closed"},
    {failure(Kind::Refused, Step::Job, "keeper", kSocket, "Destination \"keeper\" is not accepting jobs."),
     "Printer 'keeper' did not take the print job: Destination \"keeper\" is not accepting jobs.",
     "Destination \"keeper\" is not accepting jobs."},
    {failure(Kind::Refused, Step::Job, "PDF", kSocket, ""), "Printer 'PDF' did not take the print job: no reason given",
     "no reason given"},
    {failure(Kind::NoReply, Step::Job, "PDF", kSocket, ""),
     "Printer 'PDF' did not take the print job: no reply to the document", "no reply to the document"},
    // Words of the server's that look like placeholders are kept as they are.
    {failure(Kind::Refused, Step::Job, "50%1", kSocket, "tray %2 empty"),
     "Printer '50%1' did not take the print job: tray %2 empty", "tray %2 empty"},
};

TEST(PrintServerFailure, ReadsAsCellprintsMessages) {
  for (const MessageCase& c : kMessages) {
    const QString expected = QString::fromUtf8(c.message);
    EXPECT_EQ(c.failure.message(), expected) << c.message;
    EXPECT_EQ(c.failure.because(), c.because != nullptr ? QString::fromUtf8(c.because) : expected) << c.message;
  }
}

TEST(PrintServerFailure, ThrownAsAnOutputFailureThatKeepsIt) {
  const PrintServerFailure refused = failure(Kind::NoReply, Step::Job, "PDF", kSocket, "");
  try {
    throw PrintServerError(refused);
  } catch (const ReportError& error) {
    EXPECT_EQ(error.failure(), Failure::Output);
    EXPECT_EQ(error.message(), QStringLiteral("Printer 'PDF' did not take the print job: no reply to the document"));
    const auto* server = dynamic_cast<const PrintServerError*>(&error);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->serverFailure().kind, Kind::NoReply);
  }
}

// The test runs with CUPS_SERVER naming a socket that does not exist, and
// nothing listens on port 9 of this machine.
TEST(PrintServerFailure, RealCallsGiveTheirKind) {
  const ServerProbe probe = probePrintServer(QStringLiteral("PDF"));
  ASSERT_EQ(probe.outcome, ServerProbe::Outcome::NoServer);
  const PrintServerFailure noServer = unansweredProbe(QStringLiteral("PDF"), probe);
  EXPECT_EQ(noServer.kind, Kind::Unreachable);
  EXPECT_TRUE(noServer.server.isEmpty());
  EXPECT_EQ(noServer.message(), QStringLiteral("printer 'PDF' cannot be reached: no print server answers"));

  PrintServerFailure nobody;
  EXPECT_EQ(CupsDestination::atAddress(QStringLiteral("ipp://127.0.0.1:9/ipp/print"), &nobody), nullptr);
  EXPECT_EQ(nobody.kind, Kind::Unreachable);
  EXPECT_EQ(nobody.step, Step::Describe);
  EXPECT_TRUE(nobody.message().startsWith(QStringLiteral("printer 'ipp://127.0.0.1:9/ipp/print' cannot be reached: ")))
      << nobody.message().toStdString();
}

}  // namespace
}  // namespace cellprint
