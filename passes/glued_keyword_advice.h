#pragma once

#include <QString>
#include <optional>
#include <string_view>

#include "engine/script_decoder.h"

namespace cellprint {

// What a check says of a command line whose keyword is glued to what follows
// it, so that the command reads another value than the author wrote; nothing
// for a line that reads as written. The keyword is the one the line was taken
// for, the line is trimmed.
std::optional<QString> adviseGluedKeyword(std::string_view keyword, std::string_view line, ScriptDecoder& decoder);

}  // namespace cellprint
