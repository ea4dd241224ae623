#include "qt/frame_redraw.h"

#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cstdint>
#include <tuple>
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
// Neighbouring rows or columns left alike become one piece.
void FrameRedraw::collectUncovered(const Side& side, const std::vector<std::size_t>& covering,
                                   std::vector<Piece>& out) const {
  const QRect& band = side.band;
  const int thickness = side.vertical ? band.width() : band.height();
  const int first = side.vertical ? band.left() : band.top();
  const int from = side.vertical ? band.top() : band.left();
  const int to = side.vertical ? band.bottom() + 1 : band.right() + 1;
  if (covering.empty()) {
    out.push_back({side.vertical, first, thickness, from, to});
    return;
  }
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
  for (int strip = 0; strip < strips;) {
    int last = strip;
    while (last + 1 < strips && pieces[static_cast<std::size_t>(last + 1)] == pieces[static_cast<std::size_t>(strip)]) {
      ++last;
    }
    const int across = byStrips ? first + strip : first;
    const int width = byStrips ? last - strip + 1 : thickness;
    for (const auto& [start, end] : pieces[static_cast<std::size_t>(strip)]) {
      out.push_back({side.vertical, across, width, start, end});
    }
    strip = last + 1;
  }
}

// Pieces of one colour in one line that meet or overlap become one: the
// sides two neighbouring cells share, and a column's sides down a table,
// are drawn once, as one fill and one hairline.
void FrameRedraw::drawPieces(QPainter& painter, std::vector<Piece>& pieces, const QColor& colour) {
  if (pieces.empty()) return;
  std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
    return std::tie(a.vertical, a.across, a.width, a.start) < std::tie(b.vertical, b.across, b.width, b.start);
  });
  std::vector<QRect> fills;
  std::vector<QLineF> lines;
  auto keep = [&](const Piece& piece) {
    const QRect fill = piece.vertical ? QRect(piece.across, piece.start, piece.width, piece.end - piece.start)
                                      : QRect(piece.start, piece.across, piece.end - piece.start, piece.width);
    fills.push_back(fill);
    // A hairline is one device pixel wide however coarse the rendering,
    // where the fill alone may be thinner than a pixel. It runs through the
    // middle of the piece's rows or columns: inside them at any thickness.
    if (piece.end - piece.start >= 2) {
      const double middle = piece.across + (piece.width - 1) / 2 + 0.5;
      lines.push_back(piece.vertical ? QLineF(middle, piece.start + 0.5, middle, piece.end - 0.5)
                                     : QLineF(piece.start + 0.5, middle, piece.end - 0.5, middle));
    }
  };
  Piece run = pieces.front();
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const Piece& next = pieces[i];
    if (next.vertical == run.vertical && next.across == run.across && next.width == run.width &&
        next.start <= run.end) {
      run.end = std::max(run.end, next.end);
      continue;
    }
    keep(run);
    run = next;
  }
  keep(run);
  pieces.clear();

  for (const QRect& fill : fills) painter.fillRect(fill, colour);
  QPen hairline(colour, 0);
  hairline.setCapStyle(Qt::FlatCap);
  painter.setPen(hairline);
  painter.setBrush(Qt::NoBrush);
  painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}

void FrameRedraw::redraw(QPainter& painter) {
  if (overflowed_ || sides_.empty()) {
    clear();
    return;
  }
  // Only what lies on the sheet can be seen, and only that is drawn again: a
  // side of a cell millions of millimetres long is cut to the sheet first,
  // so the covers' index never spans more than the sheet.
  const QPaintDevice* device = painter.device();
  const QRect sheet = painter.worldTransform()
                          .inverted()
                          .mapRect(QRect(0, 0, device->width(), device->height()))
                          .adjusted(-1, -1, 1, 1);
  std::vector<Side> visible;
  visible.reserve(sides_.size());
  QRect bounds;
  for (const Side& side : sides_) {
    const QRect band = side.band & sheet;
    if (band.isEmpty()) continue;
    visible.push_back(Side{band, side.vertical, side.colour, side.order});
    bounds |= band;
  }
  if (visible.empty()) {
    clear();
    return;
  }
  std::vector<QRect> areas;
  areas.reserve(covers_.size());
  for (const Cover& cover : covers_) areas.push_back(cover.area);
  CoverIndex index(areas, bounds);
  std::vector<std::size_t> seen;
  std::vector<Piece> pieces;
  // Sides are drawn again in their order, one run of a colour at a time:
  // where sides of two colours cross, the later one stays on top.
  QColor runColour = visible.front().colour;
  for (const Side& side : visible) {
    if (side.colour != runColour) {
      drawPieces(painter, pieces, runColour);
      runColour = side.colour;
    }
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
    collectUncovered(side, seen, pieces);
  }
  drawPieces(painter, pieces, runColour);
  clear();
}

}  // namespace cellprint
