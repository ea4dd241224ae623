#pragma once

#include <QTranslator>

namespace cellprint {

// Qt's own Russian texts (the translations Qt ships), so that the dialogs the
// window opens (the print dialog, the file dialog, message boxes' buttons)
// speak Russian as the window does, whatever the system's language. The
// reasons Qt gives for a failed file or image operation are left in English:
// they end up in cellprint's messages, whose words are English throughout.
class QtRussianTexts final : public QTranslator {
 public:
  // Loads the translations from Qt's translations folder; false when they
  // are not installed.
  bool load();

  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override { return qt_.isEmpty(); }

 private:
  QTranslator qt_;
};

// Installs Qt's Russian texts in the application for as long as it runs; a
// system without them keeps Qt's English ones.
void useQtRussianTexts();

}  // namespace cellprint
