#pragma once

#include <QByteArray>
#include <QString>

#include "passes/print_all_pass.h"
#include "surface/canvas.h"
#include "surface/pass_environment.h"
#include "surface/printer.h"

namespace cellprint {

// The single-page pass: the whole script is walked with the printer's page
// flow; only the requested page is drawn on the printer, as a job of one page,
// and every other page on the scratch surface. A page the report does not
// have prints nothing and says nothing. With no file named, the message
// "Не задан файл". Lines are always trimmed.
PrintResult printPage(int requestedPage, const QString& reportFileName, Printer& printer, Canvas& scratch,
                      PassEnvironment& environment, const QByteArray& encoding = "windows-1251",
                      PrintProgress* progress = nullptr);

}  // namespace cellprint
