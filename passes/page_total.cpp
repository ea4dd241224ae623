/*
 * Runs a silent page count the first time the total is asked for, then hands back the stored
 * answer, or the stored failure.
 */
#include "passes/page_total.h"

#include "passes/count_pages_pass.h"
#include "surface/report_error.h"

namespace cellprint {
std::optional<int> PageTotal::count() {
  if (!counted_) {
    // Set before the count, so one that throws is not run again.
    counted_ = true;
    NoMessages silence;
    const PassEnvironment counting{environment_.files, environment_.bitmaps, silence};
    try {
      pages_ = countPages(script_, printer_, counting, NoScriptNotice::Silent).value_or(1);
    } catch (const ReportError&) {
      pages_.reset();
    }
  }
  return pages_;
}

}  // namespace cellprint
