#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/job.h"
#include "surface/printer.h"

namespace cellprint {

// The landscape check box as start-up drives it: changing its state runs its
// command (orientation from the box, then a page count) at once; setting the
// state it already has runs nothing.
class LandscapeBox {
 public:
  explicit LandscapeBox(std::function<void(bool ticked)> command) : command_(std::move(command)) {}
  bool ticked() const { return ticked_; }
  void setTicked(bool ticked) {
    if (ticked == ticked_) return;
    ticked_ = ticked;
    command_(ticked);
  }

 private:
  std::function<void(bool)> command_;
  bool ticked_ = false;
};

// What the short options act on at start-up, as they are read: the script
// named so far (the box's command counts it), the landscape box and the printer.
struct StartUpControls {
  ScriptSource& script;
  LandscapeBox& box;
  Printer& printer;
};

// Start-up: the controls follow the short options of a job already read, in
// their order: "-f" names the script at once, "-o" ticks or clears the box
// (its command runs) and then sets the orientation, and a ticked box sets
// landscape once more at the end. The script is then the job's. Failures of
// the box's command are thrown on, ending start-up where it stands.
void followShortOptions(const std::vector<ShortOption>& options, StartUpControls& controls);

}  // namespace cellprint
