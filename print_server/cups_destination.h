#pragma once

#include <QByteArray>
#include <QList>
#include <QPageSize>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "print_server/media_database.h"
#include "print_server/ppd_papers.h"
#include "print_server/print_server_failure.h"
#include "print_server/server_exchange.h"
#include "qt/paper_names.h"
#include "qt/printable_area.h"

struct cups_dest_s;
struct _cups_dinfo_s;
struct _http_s;

namespace cellprint {

// The paper a printer loads by default and the margins it keeps on it.
struct DestinationMedia {
  QPageSize paper;
  SheetMargins margins;
};

// One print destination as the print system describes it: a queue of the
// local print server, or a printer reached by its own IPP address with no
// queue at all. Asked once when made; a destination that does not describe
// itself answers nothing.
class CupsDestination {
 public:
  // A queue of the print server CUPS is set to use, asked on a connection of its own.
  static std::shared_ptr<CupsDestination> queue(const QString& name);
  // A printer at ipp:// or ipps://, asked directly; nothing when it does not
  // answer, with what failed in trouble.
  static std::shared_ptr<CupsDestination> atAddress(const QString& uri, PrintServerFailure* trouble = nullptr);
  // Whether a printer name is an IPP address rather than a queue name.
  static bool isAddress(const QString& name);
  // Closes the connection to the print server that lookups of printers
  // (Qt's and ours) leave open on this thread, so a process that goes on to
  // send and follow a job holds one connection at a time: a busy print
  // server serves a limited number of clients at once.
  static void releaseSharedConnection();

  ~CupsDestination();
  CupsDestination(const CupsDestination&) = delete;
  CupsDestination& operator=(const CupsDestination&) = delete;

  // The name --printer gave: the queue's name or the printer's address.
  const QString& name() const { return name_; }
  // The name jobs are numbered under, as lp shows them ("PDF" in "PDF-42").
  QString jobPrefix() const;
  bool described() const { return info_ != nullptr; }
  // printer-resolution-default (from the PPD's DefaultResolution on a queue with one).
  std::optional<int> defaultResolution() const { return defaultResolution_; }
  // printer-resolution-supported, in pixels per inch.
  const QList<int>& resolutions() const { return resolutions_; }
  // The media-col margins of the paper (from the PPD's ImageableArea on a queue with one).
  std::optional<SheetMargins> margins(const QPageSize& paper) const;
  // The paper loaded by default, with its margins.
  std::optional<DestinationMedia> defaultMedia() const;
  // Papers the destination offers, by their sizes.
  QList<QPageSize> papers() const;
  // The same papers under the names the destination gives them (PWG names,
  // "iso_a4_210x297mm"), in its order.
  QList<NamedPaper> namedPapers() const;
  // A copy of the queue's PPD file from the print server, read for its page
  // sizes; empty for a printer reached by its address, a queue without a
  // PPD, or a server that does not send it.
  PpdPageSizes askPpdPageSizes() const;

  // A new connection to whoever takes this destination's jobs (the print
  // server, or the printer itself), made within the limit (or by notAfter)
  // and with the limits on it; null with the reason in cupsLastError.
  _http_s* connect(std::optional<ServerExchange::TimePoint> notAfter = std::nullopt) const;
  // Who answers for it in messages: the print server of a queue; empty for a
  // printer reached by its address, which answers for itself.
  QString server() const;
  cups_dest_s* dest() const { return dest_; }
  _cups_dinfo_s* info() const { return info_; }
  // The URI requests about this destination's jobs name, and the path they go to.
  QByteArray printerUri() const;
  QByteArray resource() const;

 private:
  CupsDestination(QString name, bool address);
  // Asks for the description within an exchange; the exchange's cut, if any.
  ServerExchange::Cut describe(QString* failure = nullptr);
  // Reads the media database and default paper from the printer itself, as
  // it states them; what libcups derives from them differs between its
  // versions (CUPS 2.4.10 gives a borderless queue a bottom margin of 12.7 mm).
  void askMedia();

  QString name_;
  bool address_ = false;
  cups_dest_s* dest_ = nullptr;
  _cups_dinfo_s* info_ = nullptr;
  _http_s* http_ = nullptr;  // the connection the description was asked over
  std::optional<int> defaultResolution_;
  QList<int> resolutions_;
  std::vector<MediaEntry> mediaDatabase_;
  std::optional<MediaEntry> mediaDefault_;
};

}  // namespace cellprint
