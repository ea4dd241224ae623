#include "print_server/server_exchange.h"

#include <cups/cups.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "print_server/socket_bytes.h"
#include "qt/disk_files.h"
#include "surface/stop_request.h"

namespace cellprint {

using Clock = std::chrono::steady_clock;

namespace {

std::atomic<int> timeoutSeconds{kDefaultServerTimeoutSeconds};

// libcups asks whether to go on waiting after this much silence.
constexpr double kSilencePeriodSeconds = 0.5;
// How often the watch looks at the exchanges under way.
constexpr auto kWatchEvery = std::chrono::milliseconds(100);
// A silent exchange is left this long past its time to give up by itself
// before its socket is shut down.
constexpr auto kShutDownAfter = std::chrono::seconds(1);
// A call inside Qt is left this long past its time before the process ends.
constexpr auto kLastResortAfter = std::chrono::seconds(5);
// What the kernel may hold of a reply beyond what libcups took: the headers,
// and one buffer's worth.
constexpr quint64 kReplySlack = 256 * 1024;
// On a connection whose received bytes cannot be counted (a local socket),
// the process's own growth during the exchange stands for the reply's size:
// a parsed reply takes several times its bytes.
constexpr qint64 kResidentGrowthCap = 8 * kLargestReplyBytes;

std::optional<quint64> bytesReceived(int fd) { return socketBytesReceived(fd); }

qint64 residentBytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  if (fields.size() < 2) return 0;
  return fields[1].toLongLong() * sysconf(_SC_PAGESIZE);
}

}  // namespace

struct ServerExchange::Watched {
  Clock::time_point deadline;
  bool honoursStop = true;
  // The socket, known by its inode so that a number reused meanwhile is never shut down.
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
  bool counted = false;  // TCP: the bytes received can be read from the kernel
  bool residentCheck = true;
  quint64 receivedAtStart = 0;
  qint64 residentAtStart = 0;
  QByteArray lastWords;
  std::atomic<int> cut{0};
  bool shut = false;

  void bind(int socket) {
    fd = socket;
    shut = false;
    struct stat status = {};
    if (fd < 0 || fstat(fd, &status) != 0) {
      fd = -1;
      return;
    }
    device = status.st_dev;
    inode = status.st_ino;
    const std::optional<quint64> received = bytesReceived(fd);
    counted = received.has_value();
    receivedAtStart = received.value_or(0);
    if (!counted && residentCheck) residentAtStart = residentBytes();
  }
  void mark(Cut why) {
    int none = 0;
    cut.compare_exchange_strong(none, static_cast<int>(why));
  }
};

namespace {

thread_local ServerExchange::Watched* current = nullptr;

// One thread for the process that looks at every exchange under way and
// ends from outside those libcups keeps from ending by themselves: it shuts
// the socket down (the blocked read or write then fails at once), and never
// touches libcups' own state.
class Watch {
 public:
  static Watch& instance() {
    // Never destroyed: the thread may still look when static objects go.
    static Watch* watch = new Watch;
    return *watch;
  }

  void add(const std::shared_ptr<ServerExchange::Watched>& watched) {
    std::lock_guard lock(mutex_);
    if (!started_) {
      std::thread([this] { run(); }).detach();
      started_ = true;
    }
    exchanges_.push_back(watched);
    wake_.notify_one();
  }

  void remove(const ServerExchange::Watched* watched) {
    std::lock_guard lock(mutex_);
    exchanges_.erase(
        std::remove_if(exchanges_.begin(), exchanges_.end(), [watched](const auto& w) { return w.get() == watched; }),
        exchanges_.end());
  }

  // libcups opened the connection again (after a reset): the new socket is the one to watch.
  void rebind(ServerExchange::Watched* watched, int fd) {
    std::lock_guard lock(mutex_);
    if (watched->fd == fd) return;
    const int cut = watched->cut.load();
    watched->bind(fd);
    if (cut != 0) shutDown(*watched);
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (exchanges_.empty()) {
        wake_.wait(lock);
        continue;
      }
      wake_.wait_for(lock, kWatchEvery);
      const Clock::time_point now = Clock::now();
      for (const auto& watched : exchanges_) look(*watched, now);
    }
  }

  static void look(ServerExchange::Watched& w, Clock::time_point now) {
    using Cut = ServerExchange::Cut;
    if (w.honoursStop && stopRequested()) {
      w.mark(Cut::Stopped);
    } else if (now > w.deadline + kShutDownAfter) {
      w.mark(Cut::Silent);
    } else if (w.fd >= 0 && w.counted) {
      const std::optional<quint64> received = bytesReceived(w.fd);
      if (received && *received - w.receivedAtStart > quint64(kLargestReplyBytes) + kReplySlack) w.mark(Cut::TooLarge);
    } else if (w.fd >= 0 && w.residentCheck && residentBytes() - w.residentAtStart > kResidentGrowthCap) {
      w.mark(Cut::TooLarge);
    }
    if (w.cut.load() != 0) shutDown(w);
    if (!w.lastWords.isEmpty() && now > w.deadline + kLastResortAfter) {
      const QByteArray& words = w.lastWords;
      [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, words.constData(), size_t(words.size()));
      _exit(1);
    }
  }

  static void shutDown(ServerExchange::Watched& w) {
    if (w.shut || w.fd < 0) return;
    struct stat status = {};
    if (fstat(w.fd, &status) == 0 && status.st_dev == w.device && status.st_ino == w.inode) {
      ::shutdown(w.fd, SHUT_RDWR);
    }
    w.shut = true;
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::shared_ptr<ServerExchange::Watched>> exchanges_;
  bool started_ = false;
};

// Called by libcups on the thread of the exchange after each half second of
// silence: 1 waits on, 0 gives up.
int keepWaiting(http_t* http, void*) {
  ServerExchange::Watched* w = current;
  if (w == nullptr) return stopRequested() ? 0 : 1;
  if (w->cut.load() != 0) return 0;
  if (w->honoursStop && stopRequested()) {
    w->mark(ServerExchange::Cut::Stopped);
    return 0;
  }
  if (Clock::now() >= w->deadline) {
    w->mark(ServerExchange::Cut::Silent);
    return 0;
  }
  if (w->fd >= 0 && httpGetFd(http) != w->fd) Watch::instance().rebind(w, httpGetFd(http));
  return 1;
}

// Reads a reply for ippReadIO, counting its bytes.
struct ReplyReader {
  http_t* http;
  qint64 taken = 0;
  bool tooLarge = false;
};

ssize_t readReply(void* context, ipp_uchar_t* buffer, size_t bytes) {
  auto* reader = static_cast<ReplyReader*>(context);
  if (reader->taken + qint64(bytes) > kLargestReplyBytes) {
    reader->tooLarge = true;
    return -1;
  }
  const ssize_t got = httpRead2(reader->http, reinterpret_cast<char*>(buffer), bytes);
  if (got > 0) reader->taken += got;
  return got;
}

bool namesAnError(const char* reason) {
  return reason != nullptr && *reason != '\0' && std::strcmp(reason, "successful-ok") != 0 &&
         std::strcmp(reason, "Success") != 0;
}

}  // namespace

void setServerTimeout(int seconds) {
  timeoutSeconds.store(std::clamp(seconds, 1, kLongestServerTimeoutSeconds), std::memory_order_relaxed);
}

int serverTimeout() { return timeoutSeconds.load(std::memory_order_relaxed); }
qint64 serverTimeoutMs() { return qint64{serverTimeout()} * 1000; }

void putLimitsOn(http_t* http) {
  if (http != nullptr) httpSetTimeout(http, kSilencePeriodSeconds, keepWaiting, nullptr);
}

http_t* connectToPrintServer(std::optional<ServerExchange::TimePoint> notAfter) {
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, connectMs(notAfter), nullptr);
  putLimitsOn(http);
  return http;
}

QString printServerName() {
  const QString server = QString::fromUtf8(cupsServer());
  if (server.startsWith(QLatin1Char('/'))) return server;
  return QStringLiteral("%1:%2").arg(server).arg(ippPort());
}

ServerExchange::ServerExchange(http_t* http, Kind kind, std::optional<TimePoint> notAfter)
    : watched_(std::make_shared<Watched>()), outer_(current) {
  watched_->deadline = Clock::now() + std::chrono::milliseconds(serverTimeoutMs());
  if (notAfter) watched_->deadline = std::min(watched_->deadline, *notAfter);
  watched_->honoursStop = kind == Kind::Ask;
  if (http != nullptr) watched_->bind(httpGetFd(http));
  current = watched_.get();
  Watch::instance().add(watched_);
}

ServerExchange::~ServerExchange() {
  Watch::instance().remove(watched_.get());
  if (current == watched_.get()) current = outer_;
}

void ServerExchange::readsItsOwnReply() {
  Watch::instance().remove(watched_.get());
  watched_->residentCheck = false;
  Watch::instance().add(watched_);
}

int connectMs(std::optional<ServerExchange::TimePoint> notAfter) {
  qint64 ms = serverTimeoutMs();
  if (notAfter) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*notAfter - Clock::now()).count();
    ms = std::clamp<qint64>(left, 1, ms);
  }
  return static_cast<int>(ms);
}

void ServerExchange::setMessageWhenFrozen(const QString& message) {
  // Set before the call it guards; the watch reads it under its lock only
  // after the exchange was added, and it is never changed again.
  Watch::instance().remove(watched_.get());
  watched_->lastWords = (message + QLatin1Char('\n')).toUtf8();
  Watch::instance().add(watched_);
}

ServerExchange::Cut ServerExchange::cut() const { return static_cast<Cut>(watched_->cut.load()); }

void ServerExchange::refuseSize() { watched_->mark(Cut::TooLarge); }

QString ServerExchange::why() const {
  switch (cut()) {
    case Cut::None: break;
    case Cut::Silent: return QStringLiteral("no reply in %1 s").arg(serverTimeout());
    case Cut::TooLarge: return QStringLiteral("a reply larger than %1 MiB").arg(kLargestReplyBytes >> 20);
    case Cut::Stopped: return QStringLiteral("the run was asked to stop");
  }
  return {};
}

ServerReply::~ServerReply() { ippDelete(response); }

ServerReply::ServerReply(ServerReply&& other) noexcept
    : response(std::exchange(other.response, nullptr)), failure(std::move(other.failure)), cut(other.cut) {}

ServerReply askServer(http_t* http, ipp_t* request, const char* resource,
                      std::optional<ServerExchange::TimePoint> notAfter) {
  ServerReply reply;
  ServerExchange exchange(http, ServerExchange::Kind::Ask, notAfter);
  exchange.readsItsOwnReply();
  const http_status_t sent = cupsSendRequest(http, request, resource, ippLength(request));
  ippDelete(request);
  http_status_t status = sent;
  if (sent == HTTP_STATUS_CONTINUE || sent == HTTP_STATUS_OK) {
    do {
      status = httpUpdate(http);
    } while (status == HTTP_STATUS_CONTINUE);
  }
  if (status == HTTP_STATUS_OK) {
    ReplyReader reader{http};
    ipp_t* response = ippNew();
    ipp_state_t state;
    while ((state = ippReadIO(&reader, readReply, 1, nullptr, response)) != IPP_STATE_DATA) {
      if (state == IPP_STATE_ERROR) break;
    }
    if (state == IPP_STATE_DATA) {
      reply.response = response;
    } else {
      ippDelete(response);
      if (reader.tooLarge) exchange.refuseSize();
    }
  }
  reply.cut = exchange.cut();
  if (reply.response == nullptr) {
    if (reply.cut != ServerExchange::Cut::None) {
      reply.failure = exchange.why();
    } else if (status == HTTP_STATUS_OK) {
      reply.failure = QStringLiteral("a reply that is not IPP");
    } else if (status != HTTP_STATUS_ERROR) {
      reply.failure = QStringLiteral("HTTP status %1 (%2)").arg(int(status)).arg(QString::fromUtf8(httpStatus(status)));
    } else if (httpError(http) != 0) {
      reply.failure = systemReason(httpError(http));
    } else {
      reply.failure = QStringLiteral("the connection was closed");
    }
  }
  return reply;
}

QString libcupsErrorReason() {
  const char* reason = cupsLastErrorString();
  if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE && namesAnError(reason)) return QString::fromUtf8(reason);
  return {};
}

QString failureInWords(const ServerExchange& exchange, const QString& fallback) {
  if (exchange.cut() != ServerExchange::Cut::None) return exchange.why();
  const QString reason = libcupsErrorReason();
  return reason.isEmpty() ? fallback : reason;
}

}  // namespace cellprint
