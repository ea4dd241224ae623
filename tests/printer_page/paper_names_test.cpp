// Papers asked for by name: the sizes standard names give with no printer,
// and the papers a printer known by its PPD picks by its own names, PWG and
// other names, any case, lists and custom sizes, each with the margins of
// the page size picked.
#include "qt/paper_names.h"

#include <gtest/gtest.h>

#include <QTemporaryFile>
#include <optional>

#include "print_server/ppd_printer.h"

namespace cellprint {
namespace {

struct StandardCase {
  const char* name;
  std::optional<QPageSize::PageSizeId> id;  // none: no size
  QSizeF millimetres;                       // of a custom size
};

TEST(PaperNames, StandardNamesGiveSizesWithoutRegardToCase) {
  const StandardCase cases[] = {
      {"iso_a4_210x297mm", QPageSize::A4, {}},
      {"ISO_A4_210X297MM", QPageSize::A4, {}},
      {"na_letter_8.5x11in", QPageSize::Letter, {}},
      {"na-letter", QPageSize::Letter, {}},  // IPP's legacy name
      {"Letter", QPageSize::Letter, {}},
      {"letter", QPageSize::Letter, {}},
      {"a5", QPageSize::A5, {}},
      {" A3 ", QPageSize::A3, {}},
      {"100x150mm", QPageSize::Custom, {100, 150}},
      {"custom_100x150mm_100x150mm", QPageSize::Custom, {100, 150}},
      {"tray-2", std::nullopt, {}},
      {"Bogus", std::nullopt, {}},
      {"AnsiA", std::nullopt, {}},  // a name of some PPDs only: the printer's own
      {"", std::nullopt, {}},
  };
  for (const StandardCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<QPageSize> paper = paperOfStandardName(QString::fromUtf8(c.name));
    ASSERT_EQ(paper.has_value(), c.id.has_value());
    if (!paper) continue;
    EXPECT_EQ(paper->id(), *c.id);
    if (*c.id == QPageSize::Custom) {
      EXPECT_NEAR(paper->size(QPageSize::Millimeter).width(), c.millimetres.width(), 0.01);
      EXPECT_NEAR(paper->size(QPageSize::Millimeter).height(), c.millimetres.height(), 0.01);
    }
  }
}

// A4 with margins, and two page sizes of Letter's size under other names with
// margins of their own, as in PPDs that list AnsiA beside Letter; no custom sizes.
constexpr char kTwoLetters[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TWOLTR.PPD"
*Manufacturer: "Test"
*Product: "(Two Letters)"
*ModelName: "Two Letters"
*ShortNickName: "Two Letters"
*NickName: "Two Letters"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize AnsiA/ANSI A: "<</PageSize[612 792]>>setpagedevice"
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 12 577 830"
*ImageableArea AnsiA/ANSI A: "0 0 612 792"
*ImageableArea Letter/US Letter: "36 36 576 756"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension AnsiA/ANSI A: "612 792"
*PaperDimension Letter/US Letter: "612 792"
*DefaultResolution: 300dpi
)ppd";

struct PickCase {
  const char* name;
  CupsPrinter::PaperPick pick;
  const char* paper;  // the paper afterwards
  QPoint origin;      // of the printable area at 300 dpi: the margins of the page size picked
};

TEST(PaperNames, PrinterPicksItsOwnPageSizeByName) {
  QTemporaryFile ppd;
  ASSERT_TRUE(ppd.open());
  ppd.write(kTwoLetters);
  ppd.close();
  using Pick = CupsPrinter::PaperPick;
  const PickCase cases[] = {
      {"A4", Pick::Loaded, "A4", {75, 50}},
      {"letter", Pick::Loaded, "Letter", {150, 150}},
      {"ANSIA", Pick::Loaded, "Letter", {0, 0}},
      // By size: the first page size of Letter's size, as CUPS maps it.
      {"na_letter_8.5x11in", Pick::Loaded, "Letter", {0, 0}},
      {"a4,tray1", Pick::Loaded, "A4", {75, 50}},
      {"tray1, Letter", Pick::Loaded, "Letter", {150, 150}},
      {"iso_a5_148x210mm", Pick::NotOffered, "A4", {75, 50}},
      {"A5,letter", Pick::NotOffered, "A4", {75, 50}},  // the first paper of a list is the one asked for
      {"tray-2", Pick::Unknown, "A4", {75, 50}},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto printer = PpdPrinter::open(ppd.fileName(), QStringLiteral("two-letters"));
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->selectPaperNamed(QString::fromUtf8(c.name)), c.pick);
    EXPECT_EQ(printer->paperName(), QString::fromUtf8(c.paper));
    const QMargins margins = printer->printableArea().margins;
    EXPECT_EQ(QPoint(margins.left(), margins.top()), c.origin);
  }
  auto printer = PpdPrinter::open(ppd.fileName(), QStringLiteral("two-letters"));
  ASSERT_TRUE(printer);
  EXPECT_EQ(printer->offeredPapers(), (QStringList{"A4", "AnsiA", "Letter"}));
}

// cups-pdf's PPD allows custom sizes: a paper it does not list is taken as one,
// with the PPD's HWMargins (none), A6 as Qt has it (297 x 420 points); one
// below its smallest size (36 points) is not.
TEST(PaperNames, PrinterTakesCustomSizesItsPpdAllows) {
  auto printer = PpdPrinter::open(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"), QStringLiteral("pdf"));
  ASSERT_TRUE(printer) << "the cups-pdf PPD is not installed";
  EXPECT_EQ(printer->selectPaperNamed(QStringLiteral("iso_a6_105x148mm")), CupsPrinter::PaperPick::Loaded);
  EXPECT_EQ(printer->paperName(), QStringLiteral("A6"));
  EXPECT_EQ(printer->printableArea().sheet, QSize(1237, 1750));
  EXPECT_EQ(printer->selectPaperNamed(QStringLiteral("custom_10x10mm_10x10mm")), CupsPrinter::PaperPick::NotOffered);
  EXPECT_EQ(printer->paperName(), QStringLiteral("A6"));
  EXPECT_FALSE(printer->offeredPapers().contains(QStringLiteral("Custom")));
}

}  // namespace
}  // namespace cellprint
