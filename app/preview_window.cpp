#include "app/preview_window.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cellprint {

PreviewWindow::PreviewWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Form1"));
  setModal(true);
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scrollArea_ = new QScrollArea(this);
  scrollArea_->setFrameShape(QFrame::NoFrame);
  scrollArea_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scrollArea_->setWidgetResizable(false);
  pageImage_ = new QLabel;
  pageImage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scrollArea_->setWidget(pageImage_);
  layout->addWidget(scrollArea_);
  // The designed place and size, never seen: every preview moves and sizes it.
  setGeometry(544, 176, 1079, 954);
}

void PreviewWindow::showPage(const QImage* image, int clientWidth, int clientHeight) {
  if (image) {
    pageImage_->setPixmap(QPixmap::fromImage(*image));
  } else {
    pageImage_->clear();
  }
  pageImage_->adjustSize();
  move(0, 0);
  resize(clientWidth, clientHeight);
  waitUntilClosed();
  pageImage_->clear();
}

bool PreviewWindow::holdsImage() const { return !pageImage_->pixmap().isNull(); }

void PreviewWindow::waitUntilClosed() { exec(); }

}  // namespace cellprint
