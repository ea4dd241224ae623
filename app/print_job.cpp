/*
 * Points the printer choice at the script, then runs the one-page or the all-pages pass on its
 * printer.
 */
#include "app/print_job.h"

#include "passes/print_page_pass.h"

namespace cellprint {

PrintResult printJob(const Job& job, PrinterChoice& printers, Canvas& scratch, PassEnvironment environment,
                     PrintProgress* progress, const PageStarts* pageStarts) {
  printers.aimAt(job.script);
  if (job.page) return printPage(*job.page, job.script, printers.printer(), scratch, environment, progress, pageStarts);
  // The scratch canvas and page starts serve the one-page pass alone.
  return printAll(job.script, printers.printer(), environment, progress);
}

}  // namespace cellprint
