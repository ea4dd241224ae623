#pragma once

#include <optional>

#include "surface/byte_source.h"

namespace cellprint {

// Why an unattended print of a script without "BeginReport" fails.
inline constexpr const char* kNoReportMessage = "nothing to print: the script has no BeginReport";

struct PrintResult {
  bool jobBegun = false;     // a "BeginReport" line began a job, which then ended
  int pages = 0;             // pages of that job
  bool reportFound = false;  // the script has a "BeginReport" line
  // The file the print read, as it was when opened and still when read to
  // the end; none when it was no regular file or changed while it printed.
  std::optional<FileStamp> scriptRead;
};

}  // namespace cellprint
