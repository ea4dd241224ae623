#include "app/desktop_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>

namespace cellprint {

std::optional<QString> QtDesktopDialogs::chooseFile(QWidget* parent, const QString& folder) {
  // An open dialog with no filter or title, so every file is offered, that
  // takes a typed name even when no such file exists: the count then says
  // it cannot open it. Qt's own dialog, which does so on every desktop; a
  // desktop's native dialog may insist on a file that exists.
  QFileDialog dialog(parent, QString(), folder);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList names = dialog.selectedFiles();
  if (names.isEmpty() || names.first().isEmpty()) return std::nullopt;
  return names.first();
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
