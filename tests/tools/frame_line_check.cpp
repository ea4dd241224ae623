// frame_line_check REFERENCE.png REFERENCE_DPI RENDERED.png RENDERED_DPI
// Finds the frame lines of a page rendered at its own resolution (runs of
// dark pixels at least 6 mm long, across or down) and looks for each in the
// same page rendered at another resolution, in pieces of 5 mm: near the
// scaled place, a row or column dark along 90 % of the piece. Prints the
// pieces missing and a count; exit 0 when none is missing.
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct Line {
  bool vertical;
  double at;     // centre across the line, in reference pixels
  int from, to;  // along the line, in reference pixels, to exclusive
};

bool dark(const QImage& image, int x, int y, int limit) { return qGray(image.pixel(x, y)) < limit; }

// Runs of dark pixels along each column (or row) at least minLength long;
// neighbouring columns with the same run make one thick line.
std::vector<Line> findLines(const QImage& image, bool vertical, int minLength) {
  const int across = vertical ? image.width() : image.height();
  const int along = vertical ? image.height() : image.width();
  struct Run {
    int at, from, to;
  };
  std::vector<Run> runs;
  for (int a = 0; a < across; ++a) {
    int start = -1;
    for (int b = 0; b <= along; ++b) {
      const bool d = b < along && (vertical ? dark(image, a, b, 128) : dark(image, b, a, 128));
      if (d && start < 0) start = b;
      if (!d && start >= 0) {
        if (b - start >= minLength) runs.push_back({a, start, b});
        start = -1;
      }
    }
  }
  std::vector<Line> lines;
  std::vector<bool> used(runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    if (used[i]) continue;
    int first = runs[i].at, last = runs[i].at, from = runs[i].from, to = runs[i].to;
    for (size_t j = i + 1; j < runs.size(); ++j) {
      if (used[j] || runs[j].at != last + 1) continue;
      if (std::abs(runs[j].from - from) > 2 || std::abs(runs[j].to - to) > 2) continue;
      used[j] = true;
      last = runs[j].at;
    }
    lines.push_back({vertical, (first + last) / 2.0, from, to});
  }
  return lines;
}

// Whether a piece of the line shows in the rendered page: a row or column
// within a pixel of its scaled place that is dark along 90 % of the piece.
bool shows(const QImage& image, const Line& line, int fromRef, int toRef, double scale) {
  const double centre = (line.at + 0.5) * scale - 0.5;
  const int from = static_cast<int>(std::ceil(fromRef * scale)) + 1;
  const int to = static_cast<int>(std::floor(toRef * scale)) - 1;
  if (to <= from) return true;  // too short to tell at this resolution
  for (int a = static_cast<int>(std::floor(centre)) - 1; a <= static_cast<int>(std::ceil(centre)) + 1; ++a) {
    if (a < 0 || a >= (line.vertical ? image.width() : image.height())) continue;
    int darkCount = 0;
    for (int b = from; b < to; ++b) {
      if (line.vertical ? dark(image, a, b, 160) : dark(image, b, a, 160)) ++darkCount;
    }
    if (darkCount >= 0.9 * (to - from)) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QImageReader::setAllocationLimit(1024);
  if (argc != 5) {
    std::fprintf(stderr, "usage: frame_line_check REFERENCE.png DPI RENDERED.png DPI\n");
    return 2;
  }
  const QImage reference(QString::fromLocal8Bit(argv[1]));
  const QImage rendered(QString::fromLocal8Bit(argv[3]));
  const double referenceDpi = std::atof(argv[2]), renderedDpi = std::atof(argv[4]);
  if (reference.isNull() || rendered.isNull() || referenceDpi <= 0 || renderedDpi <= 0) {
    std::fprintf(stderr, "frame_line_check: cannot read the images\n");
    return 2;
  }
  const int minLength = static_cast<int>(6.0 / 25.4 * referenceDpi);
  const double scale = renderedDpi / referenceDpi;
  int found = 0, missing = 0;
  for (bool vertical : {true, false}) {
    for (const Line& line : findLines(reference, vertical, minLength)) {
      // In pieces of 5 mm: a line that shows only in part is missing there.
      const int piece = static_cast<int>(5.0 / 25.4 * referenceDpi);
      for (int from = line.from; from < line.to; from += piece) {
        const int to = std::min(line.to, from + piece);
        ++found;
        if (!shows(rendered, line, from, to, scale)) {
          ++missing;
          std::printf("missing %s line at %.1f from %d to %d\n", vertical ? "vertical" : "horizontal", line.at, from,
                      to);
        }
      }
    }
  }
  std::printf("%d pieces of lines, %d missing\n", found, missing);
  return missing == 0 ? 0 : 1;
}
