#include "print_server/ppd_papers.h"

// The PPD interface of libcups is the one way to read a PPD file; it is
// marked deprecated in favour of asking a print server, which describes a
// queue's papers by size alone and not by the names its PPD gives them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include <QSize>

namespace cellprint {
namespace {

// Points to hundredths of millimetres, rounded as the print server rounds
// the margins it gives clients.
int hundredthsOfMm(float points) { return static_cast<int>((points * 2540 + 36) / 72); }

// A PPD page size as Qt takes one from a queue's PPD: whole points, and a
// standard paper known by its own id.
QPageSize pageSizeOf(const ppd_size_t& size) {
  return QPageSize(QSize(qRound(size.width), qRound(size.length)), QString::fromUtf8(size.name), QPageSize::FuzzyMatch);
}

}  // namespace

QList<NamedPaper> namedPapers(const QList<PpdPaper>& papers) {
  QList<NamedPaper> named;
  for (const PpdPaper& paper : papers) named << NamedPaper{paper.name, paper.paper};
  return named;
}

QList<PpdPaper> ppdPapers(ppd_file_s* ppd) {
  QList<PpdPaper> papers;
  for (int i = 0; i < ppd->num_sizes; ++i) {
    const ppd_size_t& size = ppd->sizes[i];
    // The range of custom sizes a PPD allows is no paper of its own.
    if (qstrcmp(size.name, "Custom") == 0) continue;
    const QPageSize paper = pageSizeOf(size);
    if (!paper.isValid()) continue;
    papers << PpdPaper{QString::fromUtf8(size.name), paper,
                       SheetMargins{hundredthsOfMm(size.left), hundredthsOfMm(size.length - size.top),
                                    hundredthsOfMm(size.width - size.right), hundredthsOfMm(size.bottom)}};
  }
  return papers;
}

bool PpdCustomSizes::takes(const QPageSize& paper) const {
  const QSizeF points = paper.size(QPageSize::Point);
  return paper.isValid() && points.width() >= smallest.width() && points.height() >= smallest.height() &&
         points.width() <= largest.width() && points.height() <= largest.height();
}

std::optional<PpdCustomSizes> ppdCustomSizes(ppd_file_s* ppd) {
  if (!ppd->variable_sizes) return std::nullopt;
  // custom_margins are left, bottom, right and top.
  const float* m = ppd->custom_margins;
  return PpdCustomSizes{
      QSizeF(ppd->custom_min[0], ppd->custom_min[1]), QSizeF(ppd->custom_max[0], ppd->custom_max[1]),
      SheetMargins{hundredthsOfMm(m[0]), hundredthsOfMm(m[3]), hundredthsOfMm(m[2]), hundredthsOfMm(m[1])}};
}

PpdPageSizes readPpdPageSizes(const QString& path) {
  ppd_file_t* ppd = ppdOpenFile(path.toLocal8Bit().constData());
  if (!ppd) return {};
  PpdPageSizes sizes{ppdPapers(ppd), ppdCustomSizes(ppd)};
  ppdClose(ppd);
  return sizes;
}

}  // namespace cellprint

#pragma GCC diagnostic pop
