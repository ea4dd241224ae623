#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "engine/script_source.h"
#include "surface/canvas.h"
#include "surface/font_coverage.h"
#include "surface/pass_environment.h"
#include "surface/printer.h"

namespace cellprint {

enum class Severity { Error, Warning };

// One problem of a script: an error stops a print; a warning prints, but
// probably not as the author meant.
struct Finding {
  long line = 0;  // from 1; 0 for the script as a whole
  Severity severity = Severity::Warning;
  QString code;  // a stable word such as "not-a-command"
  QString message;
};

struct CheckResult {
  int pages = 1;
  // In line order; at most kMaxKeptFindings of them, the rest only counted.
  std::vector<Finding> findings;
  std::int64_t errors = 0;
  std::int64_t warnings = 0;
  std::int64_t leftOut = 0;  // findings counted but not kept

  static constexpr std::size_t kMaxKeptFindings = 10000;
};

// What a check needs besides the pass environment: a canvas that measures
// text at the printer's resolution as the print would, and the system's fonts.
struct CheckTools {
  Canvas& measure;
  FontCoverage& fonts;
};

// The check pass: walks the whole script as the page count does, for the
// printer's page and resolution, draws nothing, and does not stop at the
// first error: after a failing line it goes on with the next one. Returns
// the pages and every finding. A script that cannot be read at all is one
// error with no line; the pictures are loaded as the print loads them.
CheckResult checkScript(const ScriptSource& script, Printer& printer, PassEnvironment environment, CheckTools tools);

}  // namespace cellprint
