#pragma once

#include <string_view>

#include "engine/walk_context.h"
#include "surface/canvas.h"

namespace cellprint {

// "ImageDraw" / "ImageStretch": the file is looked for at its line; a missing
// one gives "Не найден графический файл NAME" and the walk goes on.
void setPendingImage(WalkContext& context, std::string_view value, int mode);

// At cell output: the pending picture drawn at natural size from the cell's
// corner, or stretched over the cell, inset by the pen; then no longer pending.
void drawPendingImage(WalkContext& context, Canvas& canvas);

// At cell output of a pass that draws nothing: the pending picture is still
// loaded, so a file that is not a bitmap fails in every pass.
void loadPendingImage(WalkContext& context);

// At cell output of a run that only measures: the pending picture is no
// longer pending, as after its drawing.
void dropPendingImage(InterpreterState& state);

}  // namespace cellprint
