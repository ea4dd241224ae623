#include "app/memory_limit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <cstring>
#include <exception>
#include <new>

namespace cellprint {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif
#else
constexpr bool kSanitizerBuild = false;
#endif

// Written from a failed allocation, where nothing may be allocated.
char capLine[1024];
std::size_t capLength = 0;
std::terminate_handler previousTerminate = nullptr;

void noMemoryLeft() { memoryCapPassed(); }

// An allocation failure that escaped through code that may not throw ends
// the job with the cap's message too; anything else ends as it would have.
void terminateOnFailure() {
  if (const std::exception_ptr failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
      memoryCapPassed();
    } catch (...) {
    }
  }
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

// The data the process holds now, in bytes, as /proc/self/status says.
std::uint64_t dataHeld() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  while (!status.atEnd()) {
    const QByteArray line = status.readLine(256);
    if (line.startsWith("VmData:")) return line.mid(7).trimmed().split(' ').value(0).toULongLong() * 1024;
  }
  return 0;
}

}  // namespace

void memoryCapPassed() {
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, capLine, capLength);
  ::_exit(1);
}

MemoryCap capJobMemory(std::uint64_t mebibytes, const QString& message) {
  const QByteArray line = "ERROR: " + message.toUtf8().left(static_cast<qsizetype>(sizeof capLine) - 16) + "\n";
  std::memcpy(capLine, line.constData(), static_cast<std::size_t>(line.size()));
  capLength = static_cast<std::size_t>(line.size());
  if (kSanitizerBuild) return MemoryCap::NotEnforced;
  const std::uint64_t bytes = mebibytes << 20;
  if (dataHeld() >= bytes) return MemoryCap::AlreadyPast;
  struct rlimit limit = {};
  if (::getrlimit(RLIMIT_DATA, &limit) != 0) return MemoryCap::Failed;
  if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > bytes) limit.rlim_max = bytes;
  limit.rlim_cur = limit.rlim_max;
  if (::setrlimit(RLIMIT_DATA, &limit) != 0) return MemoryCap::Failed;
  std::set_new_handler(noMemoryLeft);
  previousTerminate = std::set_terminate(terminateOnFailure);
  return MemoryCap::Set;
}

}  // namespace cellprint
