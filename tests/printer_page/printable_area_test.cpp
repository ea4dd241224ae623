// The printable area of a sheet: paper, the printer's margins and the
// orientation at a resolution, in device pixels.
#include "qt/printable_area.h"

#include <gtest/gtest.h>

namespace cellprint {
namespace {

struct AreaCase {
  const char* name;
  QPageSize paper;
  SheetMargins upright;  // hundredths of a millimetre
  Orientation orientation;
  int dpi;
  QSize sheet;
  QMargins margins;  // left, top, right, bottom in pixels
};

void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }

class PrintableAreaOf : public ::testing::TestWithParam<AreaCase> {};

TEST_P(PrintableAreaOf, SheetLessTheMarginsInTheOrientationPrinted) {
  const AreaCase& c = GetParam();
  const PrintableArea area = printableArea(c.paper, c.upright, c.orientation, c.dpi);
  EXPECT_EQ(area.sheet, c.sheet);
  EXPECT_EQ(area.margins, c.margins);
  EXPECT_EQ(area.width(), c.sheet.width() - c.margins.left() - c.margins.right());
  EXPECT_EQ(area.height(), c.sheet.height() - c.margins.top() - c.margins.bottom());
}

// Qt measures A4 as 595 x 842 points: 2479 x 3508 pixels at 300 dpi.
const QPageSize kA4(QPageSize::A4);
// 18 points are 635 hundredths of a millimetre, 12 points 423: 75 and 50 pixels at 300 dpi.
const SheetMargins kPcl{635, 423, 635, 423};
// Every edge its own margin: 1, 2, 3 and 4 mm, which are 12, 24, 35 and 47 pixels at 300 dpi.
const SheetMargins kUneven{100, 200, 300, 400};

INSTANTIATE_TEST_SUITE_P(
    Sheets, PrintableAreaOf,
    ::testing::Values(
        AreaCase{"NoMargins", kA4, {}, Orientation::Portrait, 300, {2479, 3508}, {0, 0, 0, 0}},
        AreaCase{"NoMarginsLandscape", kA4, {}, Orientation::Landscape, 300, {3508, 2479}, {0, 0, 0, 0}},
        AreaCase{"PclMargins", kA4, kPcl, Orientation::Portrait, 300, {2479, 3508}, {75, 50, 75, 50}},
        AreaCase{"PclMarginsAt600", kA4, kPcl, Orientation::Portrait, 600, {4958, 7016}, {150, 100, 150, 100}},
        // A landscape page lies a quarter turn counter-clockwise on the sheet:
        // its top along the sheet's left edge, its left along the sheet's bottom.
        AreaCase{"UnevenUpright", kA4, kUneven, Orientation::Portrait, 300, {2479, 3508}, {12, 24, 35, 47}},
        AreaCase{"UnevenLandscape", kA4, kUneven, Orientation::Landscape, 300, {3508, 2479}, {47, 12, 24, 35}},
        AreaCase{
            "Letter", QPageSize(QPageSize::Letter), kPcl, Orientation::Portrait, 300, {2550, 3300}, {75, 50, 75, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cellprint
