#include "app/progress_dialog.h"

#include <QCoreApplication>
#include <QProgressBar>

namespace cellprint {

PrintProgressDialog::PrintProgressDialog(QWidget* parent, ProgressPlan plan, int showAfterMs)
    : dialog_(parent), bar_(new QProgressBar), plan_(plan), showAfterMs_(showAfterMs) {
  dialog_.setWindowTitle(QStringLiteral("cellprint"));
  // Not modal: a modal dialog would make Qt drop the window system's close
  // request for the main window, which is to cancel the print and close.
  // The main window's commands are disabled while the print runs.
  dialog_.setWindowModality(Qt::NonModal);
  dialog_.setCancelButtonText(QStringLiteral("Отмена"));
  // A bar of our own, set directly: QProgressDialog::setValue would show the
  // dialog on its own schedule and run events of its own.
  dialog_.setBar(bar_);
  bar_->setRange(0, 0);
  dialog_.setMinimumDuration(0);
  dialog_.setAutoReset(false);
  dialog_.setAutoClose(false);
  dialog_.reset();  // stops the dialog's own show timer: we show it ourselves
  dialog_.hide();   // only once the print has taken long enough
  timer_.start();
}

// Printing all pages: "page N of M" and a bar of M pages with those before N
// done. A one-page print walks the pages before its own without printing
// them: it says so, and the bar goes up to its page. Without a count (or
// past it, when the report has grown since), the page alone and a busy bar.
void PrintProgressDialog::describe(int page) {
  const std::optional<int> known = plan_.pageCount && page <= *plan_.pageCount ? plan_.pageCount : std::nullopt;
  QString text;
  if (plan_.onlyPage && page < *plan_.onlyPage) {
    text = QStringLiteral("Подготовка к печати страницы %1: просмотр страницы %2").arg(*plan_.onlyPage).arg(page);
  } else if (known) {
    text = QStringLiteral("Печатается страница %1 из %2").arg(page).arg(*known);
  } else {
    text = QStringLiteral("Печатается страница %1").arg(page);
  }
  dialog_.setLabelText(text);
  const std::optional<int> end = plan_.onlyPage ? plan_.onlyPage : known;
  if (end && page <= *end) {
    bar_->setRange(0, *end);
    bar_->setValue(page - 1);
  } else {
    bar_->setRange(0, 0);
  }
}

bool PrintProgressDialog::pageBegun(int page) {
  if (dialog_.wasCanceled()) return false;
  describe(page);
  if (!dialog_.isVisible() && timer_.elapsed() >= showAfterMs_) dialog_.show();
  QCoreApplication::processEvents();
  return !dialog_.wasCanceled();
}

}  // namespace cellprint
