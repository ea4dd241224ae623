#pragma once

#include <QColor>
#include <QRect>
#include <vector>

class QPainter;

namespace cellprint {

// The frame lines of a page of a PDF, drawn once more at the end of the page
// wherever nothing painted after them covers them at the page's own
// resolution. A viewer or a printer's renderer that shows the page at a lower
// resolution rounds every edge to its coarser pixels: a fill that ends beside
// a line (the next cell's inside, a cell's own text background) then reaches
// over the line's one pixel and hides it. Drawn last, the line shows; drawn
// only where nothing later covered it, the page at its own resolution keeps
// every pixel, and cells that overlap on purpose keep their stacking.
class FrameRedraw {
 public:
  // One side of a frame: its band of pixels at the page's resolution, its colour.
  void addSide(const QRect& band, bool vertical, const QColor& colour);
  // Anything opaque painted over the page from now on.
  void addCover(const QRect& area);
  // Draws the uncovered parts of every side again, in the order they were
  // drawn, and forgets the page.
  void redraw(QPainter& painter);
  void clear();

 private:
  struct Side {
    QRect band;
    bool vertical;
    QColor colour;
    int order;
  };
  struct Cover {
    QRect area;
    int order;
  };
  // A part of a side left uncovered: rows (or columns) across..across+width,
  // from start to end (exclusive) along the line.
  struct Piece {
    bool vertical;
    int across;
    int width;
    int start;
    int end;
  };
  bool full() const;
  void collectUncovered(const Side& side, const std::vector<std::size_t>& covering, std::vector<Piece>& out) const;
  static void drawPieces(QPainter& painter, std::vector<Piece>& pieces, const QColor& colour);

  std::vector<Side> sides_;
  std::vector<Cover> covers_;
  int order_ = 0;
  bool overflowed_ = false;  // a page too busy to keep: it is left as drawn
};

}  // namespace cellprint
