#pragma once

#include <string_view>
#include <vector>

#include "engine/walk_context.h"

namespace cellprint {

// The lines that begin and end the report. Each stands alone on its line, and
// neither is in the keyword table: the walk itself acts on them.
inline constexpr std::string_view kBeginReport = "BeginReport";
inline constexpr std::string_view kEndReport = "EndReport";

// Tests a line of the begun report against the keywords in their fixed order
// and carries out the command it matches. Returns false when no keyword matched.
bool dispatchCommand(WalkContext& context, std::string_view line);
// The same in a walk with an observer, which sees each command line first.
bool dispatchObservedCommand(WalkContext& context, std::string_view line);

// The keyword that dispatchCommand takes the line for, or an empty view when
// the line is no command.
std::string_view findKeyword(std::string_view line);

// The keywords of commands inside a report, in the order lines are tested
// against them ("BeginReport" and "EndReport" are not among them).
std::vector<std::string_view> keywordWords();

}  // namespace cellprint
