/*
 * Builds two small widgets whose children belong to them through Qt's parent links, so nothing
 * here is deleted by hand.
 */
#include "app/other_forms.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace cellprint {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About"));
  auto* layout = new QVBoxLayout(this);
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  layout->addWidget(icon);
  // The texts are plain ASCII, which fromLatin1 converts unchanged.
  for (const char* text : {"Product Name", "Version", "Copyright", "Comments"}) {
    layout->addWidget(new QLabel(QString::fromLatin1(text), this));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

TForm2::TForm2(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Form2"));
  // No variable is needed: the form is the label's parent and deletes it.
  new QLabel(this);
}

}  // namespace cellprint
