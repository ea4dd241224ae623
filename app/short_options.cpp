/*
 * Applies the parsed short options from left to right, to the job in one function and to the
 * start-up controls in the other. Both clear the script path first, so without a File option no
 * earlier path survives.
 */
#include "app/short_options.h"

namespace cellprint {

void readShortOptions(const std::vector<ShortOption>& options, Job& job) {
  job.script.path.clear();
  for (const ShortOption& option : options) {
    switch (option.kind) {
      case ShortOption::Kind::File: job.script.path = option.value; break;
      case ShortOption::Kind::Orientation:
        // A value that names no orientation is passed over: a good value followed by an unreadable
        // one leaves the good one standing.
        if (const auto orientation = orientationFromValue(option.value)) job.orientation = orientation;
        break;
      case ShortOption::Kind::Delete: job.deleteAfterPrint = true; break;
      case ShortOption::Kind::Print: job.printNow = true; break;
    }
  }
}

void followShortOptions(const std::vector<ShortOption>& options, StartUpControls& controls) {
  controls.script.path.clear();
  for (const ShortOption& option : options) {
    if (option.kind == ShortOption::Kind::File) controls.script.path = option.value;
    if (option.kind != ShortOption::Kind::Orientation) continue;
    if (const auto orientation = orientationFromValue(option.value)) {
      controls.box.setTicked(*orientation == Orientation::Landscape);
      controls.printer.setOrientation(*orientation);
    }
  }
  if (controls.box.ticked()) controls.printer.setOrientation(Orientation::Landscape);
}

}  // namespace cellprint
