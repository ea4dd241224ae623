/*
 * Replays the short options on the script, the box and the printer in order, so a page count
 * started by the box sees the script named so far.
 */
#include "app/start_up_controls.h"

namespace cellprint {

void followShortOptions(const std::vector<ShortOption>& options, StartUpControls& controls) {
  controls.script.path.clear();
  for (const ShortOption& option : options) {
    if (option.kind == ShortOption::Kind::File) controls.script.path = option.value;
    if (option.kind != ShortOption::Kind::Orientation) continue;
    if (const auto orientation = orientationFromValue(option.value)) {
      controls.box.setTicked(*orientation == Orientation::Landscape);
      // With the box clear, portrait changes no state and runs no command, so this call alone
      // reaches the printer.
      controls.printer.setOrientation(*orientation);
    }
  }
  if (controls.box.ticked()) controls.printer.setOrientation(Orientation::Landscape);
}

}  // namespace cellprint
