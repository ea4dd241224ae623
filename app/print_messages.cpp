/*
 * Turns the outcome of a print into text: English lines for standard error, Russian ones for the
 * window. outcomeLine, windowStatusLine and windowMessage each switch on the outcome's kind and
 * read the fields that go with that kind, passing the longer wordings to the other functions here.
 * The functions keep no state and show nothing themselves; an empty string tells the caller that
 * there is nothing to say.
 */
#include "app/print_messages.h"

#include "app/stop_signals.h"
#include "passes/print_all_pass.h"
#include "qt/stderr_messages.h"
#include "surface/native_path.h"

namespace cellprint {
namespace {

using Kind = PrintOutcome::Kind;

// The message box's text for a print that was cancelled or stopped.
const char16_t* const kCancelled = u"Печать отменена";

}  // namespace

// Reads nothingSent without looking at kind, so it means something only for a NothingSent outcome;
// any other outcome, with the field at its default, gives "nothing to print".
QString nothingSentReason(const PrintOutcome& outcome) {
  switch (outcome.nothingSent) {
    case NothingSent::NoScript: return QStringLiteral("no script was named");
    case NothingSent::NoBeginReport: return QString::fromUtf8(kNoReportMessage);
    // An outcome without a page number is worded as page 0.
    case NothingSent::NoSuchPage: return QStringLiteral("the report has no page %1").arg(outcome.page.value_or(0));
    case NothingSent::NoPages: break;
  }
  return QStringLiteral("nothing to print");
}

QString outcomeLine(const QString& scriptPath, const PrintOutcome& outcome) {
  switch (outcome.kind) {
    case Kind::Printed: return {};
    case Kind::FallbackPdf:
      return stderrText(QStringLiteral("no printer was found (no print destination, or no print server answers); "
                                       "the report went to %1")
                            .arg(outcome.fallbackPdf),
                        {});
    // Both values go into one arg call, so a "%2" inside the script's path stays as it is and is
    // not taken for a marker.
    case Kind::NothingSent: return QStringLiteral("%1: %2").arg(readablePath(scriptPath), nothingSentReason(outcome));
    case Kind::JobNotPrinted: return outcome.failure;
    case Kind::NoPrinter: return stderrText(noDefaultPrinterText(outcome.printersHere), {});
    case Kind::Failed: return stderrText(outcome.failure, outcome.place);
    case Kind::Cancelled: return stderrText(QString::fromUtf16(kCancelled), {});
    case Kind::Stopped: return stoppedText(scriptPath, outcome.stopSignal, outcome.unansweredCancel);
  }
  // Reached only by a value outside the enum. The switch has no default case, which lets the
  // compiler warn when a new kind has no line here.
  return {};
}

QString noDefaultPrinterText(const QStringList& printers) {
  return QStringLiteral("no default printer; printers here: %1; name one with --printer")
      .arg(printers.join(QStringLiteral(", ")));
}

// An empty list means no printer at all; a filled one means none is the default. With printers A
// and B the note begins "no default printer (printers here: A, B); pages are laid out as in a
// PDF".
QString fallbackLayoutNote(const QStringList& printersWithoutDefault, const QString& paper, const QString& orientation,
                           int dpi) {
  const QString why = printersWithoutDefault.isEmpty() ? QStringLiteral("no printer was found")
                                                       : QStringLiteral("no default printer (printers here: %1)")
                                                             .arg(printersWithoutDefault.join(QStringLiteral(", ")));
  return QStringLiteral("%1; pages are laid out as in a PDF: %2, %3, %4 dpi").arg(why, paper, orientation).arg(dpi);
}

QString stoppedText(const QString& scriptPath, int signal, std::optional<int> unansweredJob) {
  if (unansweredJob) {
    // Only what is known: the cancel went out, and no answer came.
    return QStringLiteral(
               "%1: the print was stopped by %2; the print server did not answer the cancel of job %3, which may "
               "still print; the script was kept")
        .arg(readablePath(scriptPath), signalName(signal))
        .arg(*unansweredJob);
  }
  // This wording says that any job was cancelled, so a caller that got no answer to its cancel
  // must pass the job's number.
  return QStringLiteral("%1: the print was stopped by %2; any job it began was cancelled and the script kept")
      .arg(readablePath(scriptPath), signalName(signal));
}

QString windowStatusLine(const PrintOutcome& outcome) {
  switch (outcome.kind) {
    // JobNotPrinted shows the count too, so pages has to be set for it as well; left at its
    // default, the line reports 0 pages.
    case Kind::Printed:
    case Kind::FallbackPdf:
    case Kind::JobNotPrinted: return QStringLiteral("Отправлено страниц: %1").arg(outcome.pages);
    case Kind::NothingSent:
      switch (outcome.nothingSent) {
        case NothingSent::NoScript: return QStringLiteral("Не задан файл");
        case NothingSent::NoBeginReport: return QStringLiteral("Ничего не отправлено: в файле нет BeginReport");
        case NothingSent::NoSuchPage:
          return QStringLiteral("Ничего не отправлено: в отчёте нет страницы %1").arg(outcome.page.value_or(0));
        // Leaves the inner switch only; the return below it then gives the text for a report
        // without pages.
        case NothingSent::NoPages: break;
      }
      return QStringLiteral("Ничего не отправлено: в отчёте нет страниц");
    case Kind::NoPrinter: return windowNoDefaultPrinterStatus(outcome.printersHere);
    case Kind::Failed: return placedText(outcome.failure, outcome.place);
    case Kind::Cancelled:
    case Kind::Stopped: return QString::fromUtf16(kCancelled);
  }
  return {};
}

// Kinds whose status line is enough return an empty string. NothingSent repeats its status line in
// the box, while JobNotPrinted gives the reason here, since its status line holds only the page
// count.
QString windowMessage(const PrintOutcome& outcome) {
  switch (outcome.kind) {
    case Kind::Printed:
    case Kind::Cancelled:
    case Kind::Stopped: return {};
    case Kind::FallbackPdf:
      return QStringLiteral("Принтер не найден; отчёт записан в файл %1").arg(outcome.fallbackPdf);
    // With no script the status line says it, as the pass's own message did.
    case Kind::NothingSent: return outcome.nothingSent == NothingSent::NoScript ? QString() : windowStatusLine(outcome);
    case Kind::JobNotPrinted: return outcome.failure;
    case Kind::NoPrinter:
      return QStringLiteral("Нет принтера по умолчанию; принтеры: %1. Выберите принтер кнопкой «Выбор принтера»")
          .arg(outcome.printersHere.join(QStringLiteral(", ")));
    case Kind::Failed: return placedText(outcome.failure, outcome.place);
  }
  return {};
}

// Expects at least one printer: an empty list would leave nothing after the colon.
QString windowNoDefaultPrinterStatus(const QStringList& printers) {
  return QStringLiteral("Нет принтера по умолчанию; выберите: %1").arg(printers.join(QStringLiteral(", ")));
}

}  // namespace cellprint
