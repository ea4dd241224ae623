#pragma once

#include <QPainter>
#include <QPrinter>
#include <QString>
#include <memory>

#include "qt/qt_canvas.h"
#include "surface/printer.h"

class QPrinterInfo;

namespace cellprint {

// The program-wide printer on QPrinter and CUPS.
class QtPrinter : public Printer {
 public:
  // The system's default destination, or nothing when there is none (no
  // destination, or no print server answers).
  static std::unique_ptr<QtPrinter> systemDefault();
  // The named destination, or nothing when the print system does not know it.
  static std::unique_ptr<QtPrinter> named(const QString& name);
  // Whether the print server CUPS is set to use answers at all.
  static bool printServerAnswers();

  explicit QtPrinter(const QPrinterInfo& info);
  ~QtPrinter() override;

  int pixelsPerInchX() const override;
  int pixelsPerInchY() const override;
  int pageWidth() const override;
  int pageHeight() const override;
  Orientation orientation() const override;
  void setOrientation(Orientation o) override;

  Canvas& canvas() override { return canvas_; }
  void beginDoc() override;
  void newPage() override;
  void endDoc() override;
  void abortDoc() override;
  bool jobOpen() const override { return painter_ != nullptr; }

  QPrinter& qprinter() { return printer_; }

 private:
  QPrinter printer_;
  QtCanvas canvas_;
  std::unique_ptr<QPainter> painter_;
};

}  // namespace cellprint
