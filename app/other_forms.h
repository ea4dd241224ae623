#pragma once

#include <QDialog>
#include <QWidget>

namespace cellprint {

// The about box: made at start and never shown by any command.
class TAboutBox : public QDialog {
 public:
  explicit TAboutBox(QWidget* parent = nullptr);
};

// The spare form with one image: made at start and never shown.
class TForm2 : public QWidget {
 public:
  explicit TForm2(QWidget* parent = nullptr);
};

}  // namespace cellprint
