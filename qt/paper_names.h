#pragma once

#include <QPageSize>
#include <QString>
#include <optional>

namespace cellprint {

// A paper under a name a printer gives it: a page size of a queue's PPD
// ("AnsiA"), or a PWG name of an IPP printer ("iso_a4_210x297mm").
struct NamedPaper {
  QString name;
  QPageSize paper;
};

// The Qt page size whose key or name is the given word (A4, Letter, A3...),
// compared without regard to case; an invalid size when there is none.
QPageSize pageSizeByName(const QString& name);

// The paper a name gives whatever the printer: a PWG self-describing name
// ("iso_a4_210x297mm", "custom_100x150mm_100x150mm"), an IPP legacy name
// ("na-letter"), a standard PPD name or a size in one ("Letter",
// "100x150mm"), or Qt's name ("A4"); without regard to case. None for a name
// that gives no size ("tray-2").
std::optional<QPageSize> paperOfStandardName(const QString& name);

// The short name --paper takes for a paper ("A4", "Letter"); a paper Qt
// does not know by name keeps the printer's own.
QString paperKey(const QPageSize& paper);

}  // namespace cellprint
