#pragma once

#include "surface/bitmap.h"
#include "surface/file_system.h"
#include "surface/messages.h"

namespace cellprint {

// What a pass needs of the world besides its canvas and printer, by role:
// the window keeps files and pictures as every run has them and shows its
// messages in message boxes.
struct PassEnvironment {
  FileSystem& files;
  BitmapLoader& bitmaps;
  MessageSink& messages;
};

}  // namespace cellprint
