#pragma once

#include "app/job.h"
#include "app/print_front.h"
#include "app/print_outcome.h"
#include "app/printer_choice.h"
#include "passes/report.h"

namespace cellprint {

// One print, the same for every front. Refused while there are printers but
// no default one; else the job's script is printed on the chosen printer:
// the page the job names alone, as a job of one page, or every page, the job
// titled with the script's file name and the fallback PDF named after the
// script. Then it is judged: a print that sent nothing fails; the front
// delivers what it made; pages that went to the PDF beside the script keep
// the script; with --wait the job is followed to its end, and one that did
// not print keeps the script; only then does -d delete the script. A stop
// request at any point ends the print as stopped, cancelling the job --wait
// followed. The front hears of the run as it goes and of its outcome once.
// The report is the job's script on the chosen printer from then on.
PrintOutcome runPrint(const Job& job, ChosenPrinter& choice, Report& report, PrintFront& front);

// A failure before the print began (start-up's page counts): the outcome
// the print would have had, told to the front.
PrintOutcome endedBy(const ReportError& error, ChosenPrinter& choice, PrintFront& front);

// A stop that came before the print began (while the printer was asked
// for): said as a stopped print is, for the job's script; returns its status.
ExitStatus stoppedBeforePrint(const Job& job);

}  // namespace cellprint
