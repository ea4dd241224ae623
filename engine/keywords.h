#pragma once

#include <string_view>

#include "engine/walk_context.h"

namespace cellprint {

// Tests a line of the begun report against the keywords in their fixed order
// and carries out the command it matches. Returns false when no keyword matched.
bool dispatchCommand(WalkContext& context, std::string_view line);

// Whether the line would be taken as a command at all (used to refuse lines
// too long to keep).
bool matchesAnyKeyword(std::string_view line);

// The keyword that dispatchCommand takes the line for, or an empty view.
std::string_view keywordOf(std::string_view line);

}  // namespace cellprint
