#include "app/print_report.h"

#include "passes/print_page_pass.h"
#include "qt/stderr_messages.h"

namespace cellprint {

PrintResult printReport(const Job& job, PrinterChoice& choice, Canvas& scratch, PassEnvironment environment,
                        PrintProgress* progress, const PageStarts* pageStarts) {
  choice.aimAt(job.script);
  if (CupsPrinter* printer = choice.cupsPrinter()) {
    printer->onJobCreated([](const CupsJobTicket& created) { writeLine(stdout, created.name()); });
  }
  if (job.page) return printPage(*job.page, job.script, choice.printer(), scratch, environment, progress, pageStarts);
  return printAll(job.script, choice.printer(), environment, progress);
}

}  // namespace cellprint
