#pragma once

namespace cellprint {

// A file of the job's own that has no name, so that nothing of it is left
// behind however the filter ends. -1 with errno set when none can be made.
int anonymousFile();

// Copies from one descriptor to the other, from where `from` stands; false
// with errno set when either side fails.
bool copyAll(int from, int to);

}  // namespace cellprint
