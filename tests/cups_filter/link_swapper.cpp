// Swaps two names in one folder back and forth, as an attacker who can write
// in a picture folder would while the filter looks a picture up: each swap is
// one atomic renameat2(RENAME_EXCHANGE), so one name or the other is there at
// every instant.
//   link_swapper A B SECONDS   swaps every 30 µs for SECONDS, then prints the count
#include <fcntl.h>
#include <stdio.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: link_swapper A B SECONDS\n");
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::seconds(std::atoi(argv[3]));
  long swaps = 0;
  while (Clock::now() < end) {
    if (::renameat2(AT_FDCWD, argv[1], AT_FDCWD, argv[2], RENAME_EXCHANGE) != 0) {
      std::perror("link_swapper: renameat2");
      return 1;
    }
    ++swaps;
    std::this_thread::sleep_for(std::chrono::microseconds(30));
  }
  std::printf("%ld\n", swaps);
  return 0;
}
