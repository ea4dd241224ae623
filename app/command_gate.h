#pragma once

#include <functional>
#include <utility>

namespace cellprint {

// One command at a time. A window's commands run on its own thread, and a
// long one lets events through (the print's progress, a message box), so a
// click or a queued call can arrive while another command runs; through the
// gate such a command does nothing instead of running inside the first.
class CommandGate {
 public:
  // Told true as a command begins and false once it has ended, failures and
  // all: the window disables its controls meanwhile. When told false the
  // gate is already open again, so it may run the next command at once.
  explicit CommandGate(std::function<void(bool running)> runningChanged = {})
      : runningChanged_(std::move(runningChanged)) {}
  CommandGate(const CommandGate&) = delete;
  CommandGate& operator=(const CommandGate&) = delete;

  bool running() const { return running_; }

  // Runs the command unless another one is running; returns whether it ran.
  // What the command throws is thrown on, with the gate open again.
  template <typename Command>
  bool run(Command&& command) {
    if (running_) return false;
    const Hold hold(*this);
    std::forward<Command>(command)();
    return true;
  }

 private:
  class Hold {
   public:
    explicit Hold(CommandGate& gate) : gate_(gate) {
      gate_.running_ = true;
      if (gate_.runningChanged_) gate_.runningChanged_(true);
    }
    ~Hold() {
      gate_.running_ = false;
      if (gate_.runningChanged_) gate_.runningChanged_(false);
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    CommandGate& gate_;
  };

  std::function<void(bool)> runningChanged_;
  bool running_ = false;
};

}  // namespace cellprint
