#pragma once

#include <string_view>

#include "engine/walk_context.h"

namespace cellprint {

// "BeginCell": a new cell, with the current font and pen made global and the
// surface's colours saved for the end of the cell.
void beginCell(WalkContext& context);

// "Width" and "Height": the cell's size in device pixels of the pass.
void setCellWidth(WalkContext& context, std::string_view value);
void setCellHeight(WalkContext& context, std::string_view value);

// "EndCell": page-fit step, cell output, cell and row advance, end-of-cell reset.
void endCell(WalkContext& context);

}  // namespace cellprint
