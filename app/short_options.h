#pragma once

#include <vector>

#include "app/command_line.h"
#include "app/job.h"
#include "surface/printer.h"

namespace cellprint {

// The landscape check box as start-up sees it: changing its state runs its
// command (orientation from the box, then a page count) at once, before the
// short options are read further; setting the state it already has runs nothing.
class LandscapeBox {
 public:
  virtual ~LandscapeBox() = default;
  virtual bool ticked() const = 0;
  virtual void setTicked(bool ticked) = 0;
};

// What "-o" acts on at start-up: the landscape box and the printer.
struct StartUpControls {
  LandscapeBox& box;
  Printer& printer;
};

// Reads "-f", "-o", "-d" and "-p" from left to right into the job: the last
// "-f" names the script ("-f" as the last word names none), the last "-o"
// that names an orientation holds, "-d" and "-p" are remembered.
//
// At start-up the controls follow the options as they are read: "-f" names
// the script at once (the box's command counts what it names at that
// moment), "-o" ticks or clears the box and then sets the orientation, and
// a ticked box sets landscape once more at the end. Failures of the box's
// command are thrown on, ending the reading where it stands. Without
// controls (reading the command line) only the job is settled.
void readShortOptions(const std::vector<ShortOption>& options, Job& job, StartUpControls* controls = nullptr);

}  // namespace cellprint
