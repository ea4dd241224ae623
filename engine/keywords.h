#pragma once

#include <string_view>

#include "engine/walk_context.h"

namespace cellprint {

// Tests a line of the begun report against the keywords in their fixed order
// and carries out the command it matches. Returns false when no keyword matched.
bool dispatchCommand(WalkContext& context, std::string_view line);

// The keyword that dispatchCommand takes the line for, or an empty view when
// the line is no command.
std::string_view findKeyword(std::string_view line);

}  // namespace cellprint
