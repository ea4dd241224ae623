#pragma once

#include <cstdint>
#include <optional>

namespace cellprint {

// The bytes a TCP socket has received since it was connected, as the kernel
// counts them; none for a socket that is not TCP (a local socket).
std::optional<std::uint64_t> socketBytesReceived(int fd);

}  // namespace cellprint
