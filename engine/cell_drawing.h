#pragma once

#include "engine/walk_context.h"
#include "surface/canvas.h"

namespace cellprint {

// Puts the cell on a canvas: its settings, frame, brush, text and picture.
void drawCell(WalkContext& context, Canvas& canvas);

}  // namespace cellprint
