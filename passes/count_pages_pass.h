#pragma once

#include <optional>

#include "engine/page_starts.h"
#include "engine/script_source.h"
#include "surface/pass_environment.h"
#include "surface/printer.h"

namespace cellprint {

// What a count does when no script has been chosen yet.
enum class NoScriptNotice {
  Silent,       // start-up: nothing at all
  ShowMessage,  // the open-file command and the landscape box: "Пока не задан файл"
};

// The page-count pass: walks the whole script at the printer's resolution and
// page height, draws nothing, and returns the number of pages (1 plus the page
// breaks). Returns nothing when no script is chosen. Pictures named by the
// script are still loaded, so a file that is not a bitmap fails here too.
// Given page starts, finds them anew for passes that start from a fresh
// canvas's settings (they are left empty when the count fails).
std::optional<int> countPages(const ScriptSource& script, const Printer& printer, PassEnvironment environment,
                              NoScriptNotice noScriptNotice, PageStarts* pageStarts = nullptr);

// Told of the cells a walk lays out, for as long as it wants to be.
class CellWatcher {
 public:
  virtual ~CellWatcher() = default;
  // A cell about to be laid out, in the state it would be drawn in; false
  // when no more cells are wanted.
  virtual bool cellLaidOut(const InterpreterState& state) = 0;
};

// The page start a pass that shows or prints one page needs: a count that
// ends as that page begins and keeps only the last start it found, the one
// that pass begins at. Returns the page the count reached; throws where
// the count fails. The script must be chosen.
int findPageStartsTo(int page, const ScriptSource& script, const Printer& printer, PassEnvironment environment,
                     PageStarts& pageStarts, CellWatcher* watcher = nullptr);

}  // namespace cellprint
