#include "app/preview_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace cellprint {

PreviewWindow::PreviewWindow(QWidget* parent) : QDialog(parent), steps_([this](bool running) { afterStep(running); }) {
  setWindowTitle(QStringLiteral("Просмотр"));
  setModal(true);
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scrollArea_ = new QScrollArea(this);
  scrollArea_->setObjectName(QStringLiteral("previewScrollArea"));
  scrollArea_->setFrameShape(QFrame::NoFrame);
  scrollArea_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scrollArea_->setWidgetResizable(false);
  pageImage_ = new QLabel;
  pageImage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scrollArea_->setWidget(pageImage_);
  layout->addWidget(scrollArea_);
  // The scroll area has the keyboard focus and would take Page Down and the
  // arrows for scrolling, and Ctrl + wheel to scroll by pages: the window sees them first.
  scrollArea_->installEventFilter(this);
  scrollArea_->viewport()->installEventFilter(this);
  // The designed place and size, never seen: every preview moves and sizes it.
  setGeometry(544, 176, 1079, 954);
}

void PreviewWindow::showPage(int page, std::optional<int> pageCount, const Page& shown) {
  page_ = page;
  pageCount_ = pageCount;
  image_ = shown.image;
  zoomSteps_ = 0;
  wheelTurn_ = 0;
  showImage();
  updateCaption();
  move(0, 0);
  resize(shown.clientSize);
  browsing_ = true;
  closeWhenDone_ = false;
  waitUntilClosed();
  browsing_ = false;
  image_ = QImage();
  pageImage_->clear();
}

bool PreviewWindow::holdsImage() const { return !pageImage_->pixmap().isNull(); }

QSize PreviewWindow::shownImageSize() const { return pageImage_->pixmap().size(); }

double PreviewWindow::zoom() const { return std::clamp(std::pow(kZoomStep, zoomSteps_), kMinZoom, kMaxZoom); }

void PreviewWindow::waitUntilClosed() { exec(); }

void PreviewWindow::done(int result) {
  // A page turn or print in progress ends first; the window closes after it.
  if (steps_.running()) {
    closeWhenDone_ = true;
    return;
  }
  QDialog::done(result);
}

void PreviewWindow::afterStep(bool running) {
  if (running || !closeWhenDone_) return;
  closeWhenDone_ = false;
  done(QDialog::Rejected);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
  if (browseKey(*event)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && browseKey(*static_cast<QKeyEvent*>(event))) return true;
  if (event->type() == QEvent::Wheel && watched == scrollArea_->viewport()) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      // A notch is 120; touchpads send smaller turns that add up to one.
      wheelTurn_ += wheel->angleDelta().y();
      const int notches = wheelTurn_ / QWheelEvent::DefaultDeltasPerStep;
      wheelTurn_ -= notches * QWheelEvent::DefaultDeltasPerStep;
      if (notches != 0 && browsing_) zoomTo(zoomSteps_ + notches);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool PreviewWindow::browseKey(const QKeyEvent& event) {
  if (!browsing_) return false;
  // The keypad's keys count as the main ones; Shift is part of "+" on many
  // layouts, so the zoom keys take it too.
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  const bool plain = modifiers == Qt::NoModifier, ctrl = modifiers == Qt::ControlModifier;
  const bool zoomCtrl = (modifiers & ~Qt::ShiftModifier) == Qt::ControlModifier;
  const int key = event.key();
  if ((plain && key == Qt::Key_PageDown) || (ctrl && (key == Qt::Key_Right || key == Qt::Key_Down))) {
    if (!pageCount_ || page_ < *pageCount_) turnTo(page_ + 1);
  } else if ((plain && key == Qt::Key_PageUp) || (ctrl && (key == Qt::Key_Left || key == Qt::Key_Up))) {
    if (page_ > 1) turnTo(page_ - 1);
  } else if ((plain || ctrl) && key == Qt::Key_Home) {
    if (page_ != 1) turnTo(1);
  } else if ((plain || ctrl) && key == Qt::Key_End) {
    if (pageCount_ && page_ != *pageCount_) turnTo(*pageCount_);
  } else if (zoomCtrl && (key == Qt::Key_Plus || key == Qt::Key_Equal)) {
    zoomTo(zoomSteps_ + 1);
  } else if (zoomCtrl && key == Qt::Key_Minus) {
    zoomTo(zoomSteps_ - 1);
  } else if (zoomCtrl && key == Qt::Key_0) {
    zoomTo(0);
  } else if (ctrl && key == Qt::Key_P) {
    printShown();
  } else {
    return false;
  }
  return true;
}

void PreviewWindow::turnTo(int page) {
  steps_.run([&] {
    if (!pageSource_) return;
    const std::optional<Page> shown = pageSource_(page);
    if (!shown || !browsing_) return;
    page_ = page;
    image_ = shown->image;
    showImage();
    updateCaption();
    scrollArea_->horizontalScrollBar()->setValue(0);
    scrollArea_->verticalScrollBar()->setValue(0);
  });
}

void PreviewWindow::printShown() {
  steps_.run([&] {
    if (pagePrinter_) pagePrinter_(page_);
  });
}

void PreviewWindow::zoomTo(int steps) {
  steps = std::clamp(steps, -kMaxZoomSteps, kMaxZoomSteps);
  if (steps == zoomSteps_) return;
  zoomSteps_ = steps;
  showImage();
}

// The designed scale shows the pass's pixels as they are; a zoom scales them
// smoothly, keeping the page's proportions.
void PreviewWindow::showImage() {
  if (image_.isNull()) {
    pageImage_->clear();
  } else if (zoomSteps_ == 0) {
    pageImage_->setPixmap(QPixmap::fromImage(image_));
  } else {
    const QSize size(std::max(1, static_cast<int>(std::lround(image_.width() * zoom()))),
                     std::max(1, static_cast<int>(std::lround(image_.height() * zoom()))));
    pageImage_->setPixmap(QPixmap::fromImage(image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  }
  pageImage_->adjustSize();
}

// "Просмотр: страница N из M", without "из M" when the count is unknown or
// the report has grown past it.
void PreviewWindow::updateCaption() {
  if (pageCount_ && page_ <= *pageCount_) {
    setWindowTitle(QStringLiteral("Просмотр: страница %1 из %2").arg(page_).arg(*pageCount_));
  } else {
    setWindowTitle(QStringLiteral("Просмотр: страница %1").arg(page_));
  }
}

}  // namespace cellprint
