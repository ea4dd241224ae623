#pragma once

namespace cellprint {

// What the process tells the program that started it.
enum class ExitStatus : int {
  Done = 0,            // printed, counted, or the window closed after normal use
  ReportFailed = 1,    // the script, a picture, the printer or the output failed
  BadCommandLine = 2,  // a missing or bad value, an unknown option or printer
  FallbackPdf = 3,     // no printer was found: the report went to the PDF beside the script
  JobNotFinished = 4,  // --wait ran out, or the print server stopped answering, before the job ended
  // 128 + N: a print stopped by signal N (129 SIGHUP, 130 SIGINT, 143 SIGTERM); see stoppedBy().
};

constexpr int exitCode(ExitStatus status) { return static_cast<int>(status); }

}  // namespace cellprint
