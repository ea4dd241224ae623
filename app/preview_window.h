#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QScrollArea;

namespace cellprint {

// The preview window: a plain sizeable window captioned "Form1" whose client
// area scrolls over the page image of one preview.
class PreviewWindow : public QDialog {
 public:
  explicit PreviewWindow(QWidget* parent = nullptr);
  // Moves the window to the screen's top-left corner, sizes its client area,
  // shows the image (none: an empty window) modally, and drops the image
  // when the window is closed.
  void showPage(const QImage* image, int clientWidth, int clientHeight);
  // Whether a page image is on the window now.
  bool holdsImage() const;
  // The modal wait; tests replace it.
  virtual void waitUntilClosed();

 private:
  QScrollArea* scrollArea_;
  QLabel* pageImage_;
};

}  // namespace cellprint
