/*
 * Checks a script and writes the findings to standard output, as text lines or as one JSON object,
 * and can write a page count as JSON too. runCheck gets a complete CheckResult from checkScript
 * before it writes anything, then hands it to one of two writers. Both JSON forms end in
 * writeJson, which prints and flushes the object. The exit status depends on the number of errors
 * alone.
 */
#include "app/check_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "passes/check_pass.h"
#include "qt/qt_canvas.h"
#include "qt/stderr_messages.h"
#include "qt/system_fonts.h"
#include "surface/native_path.h"

namespace cellprint {
namespace {

QString severityWord(Severity severity) {
  return severity == Severity::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

void writeJson(const QJsonObject& object) {
  std::fputs(QJsonDocument(object).toJson(QJsonDocument::Indented).constData(), stdout);
  // Flushed at once, so a program reading through a pipe gets the object without waiting for the
  // process to end.
  std::fflush(stdout);
}

void writeText(const QString& file, const CheckResult& result) {
  for (const Finding& finding : result.findings) {
    const QString place = finding.line > 0 ? QStringLiteral("%1:%2").arg(file).arg(finding.line) : file;
    // All three texts go into one arg() call, so percent markers inside a message stay as they
    // are.
    writeLine(stdout, QStringLiteral("%1: %2: %3").arg(place, severityWord(finding.severity), finding.message));
  }
  if (result.leftOut > 0) {
    writeLine(stdout,
              QStringLiteral("%1: note: %2 more findings are counted but not listed").arg(file).arg(result.leftOut));
  }
  writeLine(
      stdout,
      QStringLiteral("%1 pages, %2 errors, %3 warnings").arg(result.pages).arg(result.errors).arg(result.warnings));
}

void writeCheckJson(const QString& file, const CheckResult& result) {
  QJsonArray findings;
  for (const Finding& finding : result.findings) {
    findings.append(QJsonObject{{QStringLiteral("line"), static_cast<qint64>(finding.line)},
                                {QStringLiteral("severity"), severityWord(finding.severity)},
                                {QStringLiteral("code"), finding.code},
                                {QStringLiteral("message"), finding.message}});
  }
  QJsonObject object{{QStringLiteral("file"), file},
                     {QStringLiteral("pages"), result.pages},
                     {QStringLiteral("errors"), static_cast<qint64>(result.errors)},
                     {QStringLiteral("warnings"), static_cast<qint64>(result.warnings)},
                     {QStringLiteral("findings"), findings}};
  // Left out when nothing was dropped, so its presence tells the caller that the findings list is
  // incomplete.
  if (result.leftOut > 0) object.insert(QStringLiteral("notListed"), static_cast<qint64>(result.leftOut));
  writeJson(object);
}

}  // namespace

ExitStatus runCheck(const Job& job, Printer& printer, PassEnvironment environment) {
  // Text is measured as the printer's canvas measures it: same fonts, same resolution.
  QtCanvas measure(printer.pixelsPerInchY());
  SystemFonts fonts;
  const CheckResult result = checkScript(job.script, printer, environment, CheckTools{measure, fonts});
  if (job.json) {
    writeCheckJson(readablePath(job.script.path), result);
  } else {
    writeText(readablePath(job.script.path), result);
  }
  // A script with warnings only still ends as Done.
  return result.errors > 0 ? ExitStatus::ReportFailed : ExitStatus::Done;
}

void writePageCountJson(const Job& job, int pages) {
  writeJson(QJsonObject{{QStringLiteral("file"), readablePath(job.script.path)}, {QStringLiteral("pages"), pages}});
}

}  // namespace cellprint
