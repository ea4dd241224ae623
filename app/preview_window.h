#pragma once

#include <QDialog>
#include <QImage>
#include <QSize>
#include <functional>
#include <optional>

#include "app/command_gate.h"

class QLabel;
class QScrollArea;

namespace cellprint {

// The preview window: a sizeable window whose client area scrolls over the
// page image of a preview, captioned with the page it shows. Opened on one
// page, it turns to others in place (Page Down / Page Up, Home / End,
// Ctrl+arrows), zooms (Ctrl + wheel, Ctrl + plus / minus, Ctrl+0 for the
// designed scale) and prints the page shown (Ctrl+P), all within one modal
// display. The pages and the print come from whoever opens it.
class PreviewWindow : public QDialog {
  Q_OBJECT

 public:
  // A page as the preview pass made it: its image (null: an empty window)
  // and the client area the window is sized to when it opens.
  struct Page {
    QImage image;
    QSize clientSize;
  };
  // Runs the preview for a page; nothing when the report has no such page or
  // the run failed (its message was shown).
  using PageSource = std::function<std::optional<Page>(int page)>;
  // Prints one page of the report.
  using PagePrinter = std::function<void(int page)>;

  // Each zoom step scales by 1.25, from 25 % to 400 %.
  static constexpr double kZoomStep = 1.25;
  static constexpr int kMaxZoomSteps = 7;
  static constexpr double kMinZoom = 0.25;
  static constexpr double kMaxZoom = 4.0;

  explicit PreviewWindow(QWidget* parent = nullptr);

  void setPageSource(PageSource source) { pageSource_ = std::move(source); }
  void setPagePrinter(PagePrinter printer) { pagePrinter_ = std::move(printer); }

  // Moves the window to the screen's top-left corner, sizes its client area
  // for the page, and shows it modally at the designed scale until it is
  // closed; then the image is dropped. pageCount bounds the page turns;
  // without it they go on while the report has pages.
  void showPage(int page, std::optional<int> pageCount, const Page& shown);

  // The page shown, its scale, and whether an image is on the window now.
  int page() const { return page_; }
  double zoom() const;
  bool holdsImage() const;
  // The size of the picture as shown, after the zoom.
  QSize shownImageSize() const;

  // The modal wait; tests replace it.
  virtual void waitUntilClosed();

  void done(int result) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The browsing keys; false for any other key.
  bool browseKey(const QKeyEvent& event);
  void turnTo(int page);
  void zoomTo(int steps);
  void printShown();
  void showImage();
  void updateCaption();
  void afterStep(bool running);

  QScrollArea* scrollArea_;
  QLabel* pageImage_;
  PageSource pageSource_;
  PagePrinter pagePrinter_;
  // A page turn or a print runs passes that may show messages and let
  // events through: one at a time, and closing waits for it.
  CommandGate steps_;
  bool browsing_ = false;
  bool closeWhenDone_ = false;
  int page_ = 0;
  std::optional<int> pageCount_;
  int zoomSteps_ = 0;  // from the designed scale
  int wheelTurn_ = 0;  // wheel angle not yet taken as a step
  QImage image_;
};

}  // namespace cellprint
