#include "qt/frame_redraw.h"

#include <QLineF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cstdint>
#include <utility>

namespace cellprint {
namespace {

// A page holds at most this many sides and covers; past it the page is left
// as drawn, so memory stays bounded whatever a script puts on one page.
constexpr std::size_t kMostRecords = 2'000'000;
// Covers are found by the squares of this many pixels they touch.
constexpr int kBucketPixels = 256;
// Lines up to this thick are drawn again row by row (or column by column).
constexpr int kThickestInStrips = 16;

using Interval = std::pair<int, int>;  // from, to exclusive

// What is left of [from, to) once the intervals are taken away.
std::vector<Interval> remainder(int from, int to, std::vector<Interval>& taken) {
  std::sort(taken.begin(), taken.end());
  std::vector<Interval> left;
  int at = from;
  for (const auto& [start, end] : taken) {
    if (end <= at) continue;
    if (start >= to) break;
    if (start > at) left.emplace_back(at, start);
    at = std::max(at, end);
    if (at >= to) break;
  }
  if (at < to) left.emplace_back(at, to);
  return left;
}

// The covers of a page sorted into squares of the page, so that a side
// meets only the covers near it.
class CoverIndex {
 public:
  CoverIndex(const std::vector<QRect>& areas, QRect bounds) : bounds_(bounds) {
    columns_ = bounds.width() / kBucketPixels + 1;
    rows_ = bounds.height() / kBucketPixels + 1;
    buckets_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
    for (std::size_t i = 0; i < areas.size(); ++i) {
      forBuckets(areas[i], [&](std::vector<std::size_t>& bucket) { bucket.push_back(i); });
    }
  }

  template <typename Visit>
  void forBuckets(const QRect& area, Visit&& visit) {
    const QRect clipped = area & bounds_;
    if (clipped.isEmpty()) return;
    const int firstColumn = (clipped.left() - bounds_.left()) / kBucketPixels;
    const int lastColumn = (clipped.right() - bounds_.left()) / kBucketPixels;
    const int firstRow = (clipped.top() - bounds_.top()) / kBucketPixels;
    const int lastRow = (clipped.bottom() - bounds_.top()) / kBucketPixels;
    for (int row = firstRow; row <= lastRow; ++row) {
      for (int column = firstColumn; column <= lastColumn; ++column) {
        visit(buckets_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                       static_cast<std::size_t>(column)]);
      }
    }
  }

 private:
  QRect bounds_;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<std::vector<std::size_t>> buckets_;
};

}  // namespace

bool FrameRedraw::full() const { return sides_.size() + covers_.size() >= kMostRecords; }

void FrameRedraw::addSide(const QRect& band, bool vertical, const QColor& colour) {
  if (band.isEmpty() || overflowed_) return;
  if (full()) {
    overflowed_ = true;
    return;
  }
  sides_.push_back({band, vertical, colour, order_++});
}

void FrameRedraw::addCover(const QRect& area) {
  // Nothing is covered before the first side.
  if (area.isEmpty() || overflowed_ || sides_.empty()) return;
  if (full()) {
    overflowed_ = true;
    return;
  }
  covers_.push_back({area, order_++});
}

void FrameRedraw::clear() {
  sides_.clear();
  covers_.clear();
  order_ = 0;
  overflowed_ = false;
}

// The band is taken one row or column of pixels across at a time (up to a
// thickness; a thicker band as a whole, where any cover takes all of it):
// a cover that reaches over part of a thick line leaves the rest to draw.
// Neighbouring rows or columns left alike are drawn as one.
void FrameRedraw::drawUncovered(QPainter& painter, const Side& side, const std::vector<std::size_t>& covering) const {
  const QRect& band = side.band;
  const int thickness = side.vertical ? band.width() : band.height();
  const int first = side.vertical ? band.left() : band.top();
  const int from = side.vertical ? band.top() : band.left();
  const int to = side.vertical ? band.bottom() + 1 : band.right() + 1;
  const bool byStrips = thickness <= kThickestInStrips;
  const int strips = byStrips ? thickness : 1;
  std::vector<std::vector<Interval>> pieces(static_cast<std::size_t>(strips));
  std::vector<Interval> taken;
  for (int strip = 0; strip < strips; ++strip) {
    const QRect stripRect = !byStrips       ? band
                            : side.vertical ? QRect(first + strip, band.top(), 1, band.height())
                                            : QRect(band.left(), first + strip, band.width(), 1);
    taken.clear();
    for (std::size_t i : covering) {
      const QRect& area = covers_[i].area;
      if (!area.intersects(stripRect)) continue;
      if (side.vertical) {
        taken.emplace_back(area.top(), area.bottom() + 1);
      } else {
        taken.emplace_back(area.left(), area.right() + 1);
      }
    }
    pieces[static_cast<std::size_t>(strip)] = remainder(from, to, taken);
  }
  QPen hairline(side.colour, 0);
  hairline.setCapStyle(Qt::FlatCap);
  painter.setPen(hairline);
  painter.setBrush(Qt::NoBrush);
  for (int strip = 0; strip < strips;) {
    int last = strip;
    while (last + 1 < strips && pieces[static_cast<std::size_t>(last + 1)] == pieces[static_cast<std::size_t>(strip)]) {
      ++last;
    }
    const int across = byStrips ? first + strip : first;
    const int width = byStrips ? last - strip + 1 : thickness;
    // Through the middle of those rows or columns: inside them at any thickness.
    const double middle = across + (width - 1) / 2 + 0.5;
    for (const auto& [start, end] : pieces[static_cast<std::size_t>(strip)]) {
      painter.fillRect(
          side.vertical ? QRect(across, start, width, end - start) : QRect(start, across, end - start, width),
          side.colour);
      // A hairline is one device pixel wide however coarse the rendering,
      // where the fill alone may be thinner than a pixel.
      if (end - start >= 2) {
        painter.drawLine(side.vertical ? QLineF(middle, start + 0.5, middle, end - 0.5)
                                       : QLineF(start + 0.5, middle, end - 0.5, middle));
      }
    }
    strip = last + 1;
  }
}

void FrameRedraw::redraw(QPainter& painter) {
  if (overflowed_ || sides_.empty()) {
    clear();
    return;
  }
  QRect bounds;
  for (const Side& side : sides_) bounds |= side.band;
  std::vector<QRect> areas;
  areas.reserve(covers_.size());
  for (const Cover& cover : covers_) areas.push_back(cover.area);
  CoverIndex index(areas, bounds);
  std::vector<std::size_t> seen;
  for (const Side& side : sides_) {
    seen.clear();
    index.forBuckets(side.band, [&](std::vector<std::size_t>& bucket) {
      for (std::size_t i : bucket) {
        const Cover& cover = covers_[i];
        if (cover.order < side.order || !cover.area.intersects(side.band)) continue;
        seen.push_back(i);
      }
    });
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    drawUncovered(painter, side, seen);
  }
  clear();
}

}  // namespace cellprint
