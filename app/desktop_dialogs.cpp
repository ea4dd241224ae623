#include "app/desktop_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>

namespace cellprint {

std::optional<QString> QtDesktopDialogs::chooseFile(QWidget* parent, const QString& folder) {
  // No filter, title or options: every file is offered.
  const QString name = QFileDialog::getOpenFileName(parent, QString(), folder);
  if (name.isEmpty()) return std::nullopt;
  return name;
}

bool QtDesktopDialogs::choosePrinter(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

void QtDesktopDialogs::showMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("cellprint"), text, QMessageBox::Ok, parent);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace cellprint
