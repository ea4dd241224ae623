#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

struct _http_s;
struct _ipp_s;

namespace cellprint {

// How long a print server or printer may stay silent, and the longest one
// request and its reply may take, unless --server-timeout says otherwise.
constexpr int kDefaultServerTimeoutSeconds = 30;
constexpr int kLongestServerTimeoutSeconds = 3600;
// The largest reply taken from a print server or printer; a longer one is refused.
constexpr qint64 kLargestReplyBytes = qint64{8} << 20;

// The limit for every exchange of the process from now on, in whole seconds.
void setServerTimeout(int seconds);
int serverTimeout();
qint64 serverTimeoutMs();

// Puts the limits on a connection of ours: libcups gives up a wait as soon
// as the exchange under way on this thread is past its time or was asked to
// stop (checked twice a second of silence).
void putLimitsOn(_http_s* http);
// A connection to the print server CUPS is set to use, made within the limit
// and with the limits on it; null when none is made.
class ServerExchange;
_http_s* connectToPrintServer(std::optional<std::chrono::steady_clock::time_point> notAfter = std::nullopt);
// The print server as messages name it: its socket's path, or host:port.
QString printServerName();

// One request to a print server or printer and its reply, bounded: it may
// take the limit at most, its reply may not pass kLargestReplyBytes, and a
// stop request (a signal) ends it, unless it withdraws a job. Armed for its
// lifetime on the thread that makes it; a watch of its own ends the exchange
// from outside by shutting its socket down when libcups keeps it from
// giving up itself (a reply that drips, or grows without end). An exchange
// made while another is armed on the thread stands for it until it ends.
class ServerExchange {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  enum class Kind {
    Ask,       // ended by a stop request
    Withdraw,  // cancelling a job: goes on after a stop request
  };
  enum class Cut { None, Silent, TooLarge, Stopped };

  // It ends at the limit from now, or at notAfter when that comes first.
  explicit ServerExchange(_http_s* http, Kind kind = Kind::Ask, std::optional<TimePoint> notAfter = std::nullopt);
  ~ServerExchange();
  ServerExchange(const ServerExchange&) = delete;
  ServerExchange& operator=(const ServerExchange&) = delete;

  // For a call that no exchange of ours can end (inside Qt): when it passes
  // the limit by a margin, the watch writes these words on standard error
  // and ends the process with status 1 (its temporary files are unnamed, so
  // nothing is left behind).
  void setMessageWhenFrozen(const QString& message);

  Cut cut() const;
  // Why it was cut, in words: "no reply in 30 s", "a reply larger than 8 MiB", ...
  QString why() const;
  // Marks the exchange as refused for its size (a reply read by us).
  void refuseSize();
  // The reply is read and counted by us: the process's own growth is not
  // taken for the reply's.
  void readsItsOwnReply();

  struct Watched;

 private:
  std::shared_ptr<Watched> watched_;
  Watched* outer_ = nullptr;
};

// A request of ours, sent on the connection within an exchange of its own,
// its reply read here and refused past kLargestReplyBytes. Takes the
// request. The reply, or null with why there was none in words (a reply
// that carries an IPP error status is a reply).
struct ServerReply {
  _ipp_s* response = nullptr;
  QString failure;
  ServerExchange::Cut cut = ServerExchange::Cut::None;
  ~ServerReply();
  ServerReply() = default;
  ServerReply(ServerReply&& other) noexcept;
  ServerReply& operator=(ServerReply&&) = delete;
  ServerReply(const ServerReply&) = delete;
};
ServerReply askServer(_http_s* http, _ipp_s* request, const char* resource,
                      std::optional<ServerExchange::TimePoint> notAfter = std::nullopt);
// A connection's limit for its connection alone: the limit, or less when notAfter comes first.
int connectMs(std::optional<ServerExchange::TimePoint> notAfter = std::nullopt);

// libcups' own reason for its last call on this thread when it names an
// error; empty for none, "successful-ok" or "Success".
QString libcupsErrorReason();
// Why a libcups call on a connection failed, in words that never read
// "successful-ok": the exchange's cut when there was one, else libcups'
// own reason when it names an error, else the fallback.
QString failureInWords(const ServerExchange& exchange, const QString& fallback);

}  // namespace cellprint
