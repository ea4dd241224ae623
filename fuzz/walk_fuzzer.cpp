// Fuzz target: the whole walk over arbitrary script bytes, as the page count
// runs it (no surface), with a small page so page breaks happen often.
// Built with libFuzzer under clang (-DCELLPRINT_FUZZ=ON); built otherwise with
// replay_main.cpp, so found inputs replay in CI.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/count_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cellprint::fuzz::countWalk(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
