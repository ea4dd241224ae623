#include "app/progress_dialog.h"

#include <QCoreApplication>

namespace cellprint {

ProgressDialogProgress::ProgressDialogProgress(QWidget* parent, int showAfterMs)
    : dialog_(parent), showAfterMs_(showAfterMs) {
  dialog_.setWindowTitle(QStringLiteral("cellprint"));
  dialog_.setWindowModality(Qt::ApplicationModal);
  dialog_.setCancelButtonText(QStringLiteral("Отмена"));
  dialog_.setRange(0, 0);
  dialog_.setMinimumDuration(0);
  dialog_.setAutoReset(false);
  dialog_.setAutoClose(false);
  dialog_.reset();  // stops the dialog's own show timer: we show it ourselves
  dialog_.hide();   // only once the print has taken long enough
  timer_.start();
}

bool ProgressDialogProgress::pageBegun(int page) {
  dialog_.setLabelText(QStringLiteral("Печатается страница %1").arg(page));
  if (!dialog_.isVisible() && timer_.elapsed() >= showAfterMs_) dialog_.show();
  QCoreApplication::processEvents();
  return !dialog_.wasCanceled();
}

}  // namespace cellprint
