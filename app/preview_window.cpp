#include "app/preview_window.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cellprint {

TForm1::TForm1(QWidget* parent) : QDialog(parent) {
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

void TForm1::showPage(const QImage* image, int clientWidth, int clientHeight) {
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

bool TForm1::holdsImage() const { return !pageImage_->pixmap().isNull(); }

void TForm1::waitUntilClosed() { exec(); }

}  // namespace cellprint
