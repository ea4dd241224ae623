#pragma once

#include <utility>

#include "engine/interpreter_state.h"
#include "engine/pass_hooks.h"
#include "passes/page_total.h"
#include "passes/print_progress.h"
#include "surface/printer.h"

namespace cellprint {

// Runs a walk; a failure that interrupts it aborts the printer's open job, so
// nothing half-made goes out and the printer can take the next job.
template <typename Walk>
void abortJobOnFailure(Printer& printer, Walk&& walk) {
  try {
    std::forward<Walk>(walk)();
  } catch (...) {
    printer.abortDoc();
    throw;
  }
}

// What the passes that print share: the job they begin and end on the
// printer, and the progress they tell of each page.
class PrintJobHooks : public PassHooks {
 public:
  PrintJobHooks(Printer& printer, PrintProgress* progress, PageTotal& pageTotal)
      : printer_(printer), progress_(progress), pageTotal_(pageTotal) {}

  void passEnd(InterpreterState&) override {
    // A stop asked for before the job's last page went out aborts it whole.
    if (jobOpen) stopIfRequested();
    if (jobOpen) printer_.endDoc();
    jobOpen = false;
  }
  std::optional<int> pageTotal(InterpreterState&) override { return pageTotal_.count(); }

  bool jobOpen = false;  // from the job's beginning until it is ended
  bool began = false;    // a job was begun at all

 protected:
  // Marked open first: a printer that refuses a second job leaves the first one
  // open, and the failure then aborts it.
  void beginJob() {
    jobOpen = true;
    printer_.beginDoc();
    began = true;
  }

  Printer& printer_;
  PrintProgress* progress_;
  PageTotal& pageTotal_;
};

}  // namespace cellprint
