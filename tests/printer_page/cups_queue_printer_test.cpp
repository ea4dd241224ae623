// The CUPS queue printer on the test print system's queues:
// what the print dialog chooses is what pages are laid out for, and a
// resolution chosen on the command line goes out with the job.
#include "print_server/cups_queue_printer.h"

#include <gtest/gtest.h>

#include <QPrintEngine>
#include <QStringList>

namespace cellprint {
namespace {

// Where Qt's print engine on CUPS keeps a job's options, the print dialog's
// among them, as name and value pairs.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QStringList jobOptions(CupsQueuePrinter& printer) {
  return printer.qprinter().printEngine()->property(kCupsOptions).toStringList();
}

// The print dialog's advanced page sets a PPD option this way.
void chooseInDialog(CupsQueuePrinter& printer, const QString& option, const QString& choice) {
  printer.qprinter().printEngine()->setProperty(kCupsOptions, QStringList{option, choice});
}

std::unique_ptr<CupsQueuePrinter> pclQueue() {
  auto printer = CupsQueuePrinter::named(QStringLiteral("cellprint-pcl"));
  if (!printer) ADD_FAILURE() << "no queue cellprint-pcl: is the print system of cups_env.sh running?";
  return printer;
}

TEST(CupsQueuePrinter, ResolutionChosenInTheDialogLaysThePageOut) {
  auto printer = pclQueue();
  ASSERT_TRUE(printer);
  EXPECT_EQ(printer->pixelsPerInchY(), 300);
  chooseInDialog(*printer, QStringLiteral("Resolution"), QStringLiteral("600dpi"));
  printer->takeDialogChoices();
  EXPECT_EQ(printer->pixelsPerInchX(), 600);
  EXPECT_EQ(printer->pixelsPerInchY(), 600);
  EXPECT_EQ(printer->pageHeight(), 7016 - 2 * 100);
  // Closing the dialog again without a choice keeps it.
  printer->takeDialogChoices();
  EXPECT_EQ(printer->pixelsPerInchY(), 600);
}

TEST(CupsQueuePrinter, DestinationAndPaperChosenInTheDialog) {
  auto printer = pclQueue();
  ASSERT_TRUE(printer);
  printer->qprinter().setPageSize(QPageSize(QPageSize::A5));
  printer->takeDialogChoices();
  EXPECT_EQ(printer->paperName(), QStringLiteral("A5"));
  EXPECT_EQ(printer->pageHeight(), 2479 - 2 * 50);  // A5 is 420 x 595 points: 2479 pixels high
  printer->qprinter().setPrinterName(QStringLiteral("cellprint-pdf"));
  printer->takeDialogChoices();
  EXPECT_EQ(printer->name(), QStringLiteral("cellprint-pdf"));
  EXPECT_EQ(printer->printableArea().margins, QMargins(0, 0, 0, 0));
  EXPECT_EQ(printer->pixelsPerInchY(), 300);
}

TEST(CupsQueuePrinter, ResolutionChosenOnTheCommandLineGoesWithTheJob) {
  auto printer = pclQueue();
  ASSERT_TRUE(printer);
  EXPECT_FALSE(printer->selectResolution(1200));
  EXPECT_EQ(printer->pixelsPerInchY(), 300);
  EXPECT_FALSE(jobOptions(*printer).contains(QStringLiteral("printer-resolution")));
  ASSERT_TRUE(printer->selectResolution(600));
  EXPECT_EQ(printer->pixelsPerInchY(), 600);
  const QStringList options = jobOptions(*printer);
  const qsizetype at = options.indexOf(QStringLiteral("printer-resolution"));
  ASSERT_GE(at, 0);
  ASSERT_LT(at + 1, options.size());
  EXPECT_EQ(options[at + 1], QStringLiteral("600dpi"));
}

}  // namespace
}  // namespace cellprint
