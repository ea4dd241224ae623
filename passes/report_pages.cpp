/*
 * Counts a report's pages on the first call of count() and keeps the number, running the counting
 * pass with a message sink that discards everything.
 */
#include "passes/report_pages.h"

#include "passes/count_pages_pass.h"

namespace cellprint {
namespace {

class NoMessages final : public MessageSink {
 public:
  void showMessage(const QString&, const Place&) override {}
};

}  // namespace

int ReportPages::count() {
  if (!pages_) {
    NoMessages silence;
    const PassEnvironment counting{environment_.files, environment_.bitmaps, silence};
    // A count that yields nothing is stored as 1, so later calls do not try again.
    pages_ = countPages(script_, printer_, counting, EmptyNameRule::Silent).value_or(1);
  }
  return *pages_;
}

}  // namespace cellprint
