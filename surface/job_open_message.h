#pragma once

namespace cellprint {

// What a printer says when a job is begun while one is open (a second
// "BeginReport"); the check says the same.
inline constexpr const char* kJobOpenMessage = "Printing in progress";

}  // namespace cellprint
