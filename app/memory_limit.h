#pragma once

#include <QString>
#include <cstdint>

namespace cellprint {

enum class MemoryCap {
  Set,          // allocations past the cap now fail
  AlreadyPast,  // the process holds more than the cap already
  NotEnforced,  // a sanitizer build: its own bookkeeping needs the address space
  Failed,       // the system refused the cap (errno says why)
};

// Caps the memory the job's process may hold for its data (as the kernel
// counts it for RLIMIT_DATA: the heap and every private writable mapping)
// at `mebibytes`. An allocation past the cap fails, and the job then ends
// at once with `message` on standard error, instead of growing until the
// kernel's out-of-memory killer ends it, or the print server. The cap also
// binds whatever the job starts; it cannot be raised again.
MemoryCap capJobMemory(std::uint64_t mebibytes, const QString& message);

// Ends the job with the message given to capJobMemory: for an allocation
// failure that reaches the job's top as std::bad_alloc.
[[noreturn]] void memoryCapPassed();

}  // namespace cellprint
