#pragma once

#include <memory>
#include <optional>

#include <QPrinter>
#include <QString>

#include "surface/printer.h"

namespace cellprint {

// The program-wide printer on QPrinter and CUPS.
class QtPrinter : public Printer {
 public:
  // The system's default destination, or nothing when there is none (no
  // destination, or no print server answers).
  static std::unique_ptr<QtPrinter> systemDefault();
  // The named destination, or nothing when the print system does not know it.
  static std::unique_ptr<QtPrinter> named(const QString& name);

  explicit QtPrinter(const class QPrinterInfo& info);

  int pixelsPerInchX() const override;
  int pixelsPerInchY() const override;
  int pageWidth() const override;
  int pageHeight() const override;
  Orientation orientation() const override;
  void setOrientation(Orientation o) override;

  QPrinter& qprinter() { return printer_; }

 private:
  QPrinter printer_;
};

}  // namespace cellprint
