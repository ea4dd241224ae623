#pragma once

#include <optional>

#include "engine/script_source.h"
#include "surface/pass_environment.h"
#include "surface/printer.h"

namespace cellprint {

// The number of pages of the report, for "{pages}" in a page header or
// footer: counted once, when a pass first draws such a text, by a count of
// the same script for the same printer, so both break their pages alike.
// Passes whose script has no such text never count.
class PageTotal {
 public:
  PageTotal(const ScriptSource& script, const Printer& printer, PassEnvironment environment)
      : script_(script), printer_(printer), environment_(environment) {}

  // The count's messages are the pass's own, shown once by the pass.
  // Nothing when the count fails: the pass then fails at the same line or
  // sooner, or (a preview) stops before it, and the failure is its own.
  std::optional<int> count();

 private:
  const ScriptSource& script_;
  const Printer& printer_;
  PassEnvironment environment_;
  bool counted_ = false;
  std::optional<int> pages_;
};

}  // namespace cellprint
