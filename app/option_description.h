#pragma once

#include <vector>

namespace cellprint {

// What the help and the manual page say of one command-line option. The
// command line's one table of options carries it beside what each option
// does, so the usage line, --help and the manual's list are made from it.
struct OptionDescription {
  const char* name;                     // "-f", "--page"
  const char* value = nullptr;          // the value's name ("FILE"), or none
  const char* help = "";                // as --help shows it, line by line
  const char* manualSection = nullptr;  // the manual's section that tells more
  const char* manualNote = nullptr;     // a paragraph the manual adds after the option
  bool literalValue = false;            // the value is typed as shown ("L|P"), not a placeholder

  bool isShort() const { return name[0] == '-' && name[1] != '-'; }
};

// Every option, short ones first, in the order --help lists them. An option
// with two forms ("--printer NAME", "--printer URI") has a row for each.
std::vector<OptionDescription> commandLineOptions();

}  // namespace cellprint
