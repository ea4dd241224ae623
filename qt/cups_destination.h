#pragma once

#include <QList>
#include <QPageSize>
#include <QString>
#include <optional>

#include "qt/printable_area.h"

struct cups_dest_s;
struct _cups_dinfo_s;

namespace cellprint {

// What the print server says of one destination's page: its resolutions and
// the margins it keeps on each paper. Asked once when made; a destination the
// server does not describe answers nothing.
class CupsDestination {
 public:
  explicit CupsDestination(const QString& name);
  ~CupsDestination();
  CupsDestination(const CupsDestination&) = delete;
  CupsDestination& operator=(const CupsDestination&) = delete;

  const QString& name() const { return name_; }
  // printer-resolution-default (from the PPD's DefaultResolution on a queue with one).
  std::optional<int> defaultResolution() const { return defaultResolution_; }
  // printer-resolution-supported, in pixels per inch.
  const QList<int>& resolutions() const { return resolutions_; }
  // The media-col margins of the paper (from the PPD's ImageableArea on a queue with one).
  std::optional<SheetMargins> margins(const QPageSize& paper) const;

 private:
  QString name_;
  cups_dest_s* dest_ = nullptr;
  _cups_dinfo_s* info_ = nullptr;
  std::optional<int> defaultResolution_;
  QList<int> resolutions_;
};

}  // namespace cellprint
