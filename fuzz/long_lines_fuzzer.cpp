// Fuzz target: the walk over scripts with lines longer than the reader keeps
// (4 MiB; 4 KiB in the fuzz build), which inputs of a few kilobytes cannot
// hold themselves. Every byte 0xFF followed by a byte N stands for N + 1
// times 1/128 of the limit (32 KiB; 32 bytes in the fuzz build) of the byte
// before it (a blank at the start), so long lines of blanks, of letters or of
// a keyword's last character stand where the fuzzer puts them. The whole
// stays below 1.5 times the limit, just past it: later pairs that would pass
// it are dropped. The committed inputs replay at the full limit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/script_reader.h"
#include "fuzz/count_walk.h"

namespace {

constexpr unsigned char kRepeat = 0xFF;
constexpr std::size_t kLimit = cellprint::ScriptReader::kDefaultMaxLineBytes;
constexpr std::size_t kRepeatUnit = kLimit / 128;
constexpr std::size_t kMaxExpanded = kLimit / 2 * 3;

std::string expandRepeats(const std::uint8_t* data, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == kRepeat && i + 1 < size) {
      const std::size_t times = (data[i + 1] + std::size_t{1}) * kRepeatUnit;
      if (out.size() + times <= kMaxExpanded) out.append(times, out.empty() ? ' ' : out.back());
      ++i;
    } else {
      out += static_cast<char>(data[i]);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cellprint::fuzz::countWalk(expandRepeats(data, size));
  return 0;
}
