#include "app/short_options.h"

namespace cellprint {

void readShortOptions(const std::vector<ShortOption>& options, Job& job, StartUpControls* controls) {
  job.script.path.clear();
  for (const ShortOption& option : options) {
    switch (option.kind) {
      case ShortOption::Kind::File: job.script.path = option.value; break;
      case ShortOption::Kind::Orientation:
        if (const auto orientation = orientationFromValue(option.value)) {
          job.orientation = orientation;
          if (controls) {
            controls->box.setTicked(*orientation == Orientation::Landscape);
            controls->printer.setOrientation(*orientation);
          }
        }
        break;
      case ShortOption::Kind::Delete: job.deleteAfterPrint = true; break;
      case ShortOption::Kind::Print: job.printNow = true; break;
    }
  }
  if (controls && controls->box.ticked()) controls->printer.setOrientation(Orientation::Landscape);
}

}  // namespace cellprint
