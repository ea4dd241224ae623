// Writes the manual page cellprint(1) with its lists of options made from the
// command line's table of options, so that the manual and --help say the same.
//   manual_options TEMPLATE OUTPUT
// TEMPLATE is the manual with two marker lines, ".\" OPTION TABLE: short" and
// ".\" OPTION TABLE: long", where the short and the long options go.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/option_description.h"

namespace {

using cellprint::OptionDescription;

// One line of text as roff prints it: hyphens as minus signs (options are
// typed with them), backslashes kept, a leading dot or quote not a request.
std::string roffText(const std::string& line) {
  std::string out = line.starts_with('.') || line.starts_with('\'') ? "\\&" : "";
  for (const char c : line) {
    if (c == '-') {
      out += "\\-";
    } else if (c == '\\') {
      out += "\\e";
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::string> linesOf(const char* text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ".TP", the option in bold and its value in italics (bold when typed as
// shown), the help's lines, a pointer to the section that tells more, and
// the manual's own note.
void writeOption(std::ostream& out, const OptionDescription& option) {
  out << ".TP\n";
  if (option.value == nullptr) {
    out << ".B " << roffText(option.name) << '\n';
  } else {
    out << (option.literalValue ? ".BR " : ".BI ") << roffText(option.name) << " \" " << roffText(option.value)
        << "\"\n";
  }
  const std::vector<std::string> lines = linesOf(option.help);
  for (size_t i = 0; i < lines.size(); ++i) {
    out << roffText(lines[i]);
    if (i + 1 == lines.size() && option.manualSection != nullptr) {
      out << " (see\n.BR \"" << option.manualSection << "\" )";
    }
    out << '\n';
  }
  if (option.manualNote != nullptr) {
    out << ".IP\n";
    for (const std::string& line : linesOf(option.manualNote)) out << roffText(line) << '\n';
  }
}

void writeOptions(std::ostream& out, bool shortOnes) {
  for (const OptionDescription& option : cellprint::commandLineOptions()) {
    if (option.isShort() == shortOnes) writeOption(out, option);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: manual_options TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "manual_options: cannot read " << argv[1] << '\n';
    return 1;
  }
  std::ostringstream page;
  int markers = 0;
  for (std::string line; std::getline(in, line);) {
    if (line == ".\\\" OPTION TABLE: short" || line == ".\\\" OPTION TABLE: long") {
      writeOptions(page, line.ends_with("short"));
      ++markers;
    } else {
      page << line << '\n';
    }
  }
  if (markers != 2) {
    std::cerr << "manual_options: " << argv[1] << " has " << markers << " of the 2 option table markers\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << page.str();
  out.close();
  if (!out) {
    std::cerr << "manual_options: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
