#pragma once

#include <QPageSize>
#include <QString>

namespace cellprint {

// The Qt page size whose key or name is the given word (A4, Letter, A3...),
// compared without regard to case; an invalid size when there is none.
QPageSize pageSizeByName(const QString& name);

// The short name --paper takes for a paper ("A4", "Letter"); a paper Qt
// does not know by name keeps the printer's own.
QString paperKey(const QPageSize& paper);

}  // namespace cellprint
