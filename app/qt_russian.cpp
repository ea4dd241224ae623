#include "app/qt_russian.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <cstring>

namespace cellprint {
namespace {

// The contexts whose texts are reasons inside a message (a file that cannot
// be opened, an image that cannot be written), not words of a dialog.
bool isReasonContext(const char* context) {
  static constexpr const char* kReasons[] = {"QIODevice", "QFileDevice",  "QFile",        "QSaveFile", "QTemporaryFile",
                                             "QLockFile", "QImageReader", "QImageWriter", "QPdfWriter"};
  for (const char* reason : kReasons) {
    if (std::strcmp(context, reason) == 0) return true;
  }
  return false;
}

}  // namespace

bool QtRussianTexts::load() {
  return qt_.load(QStringLiteral("qt_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QString QtRussianTexts::translate(const char* context, const char* sourceText, const char* disambiguation,
                                  int n) const {
  if (!context || isReasonContext(context)) return {};
  return qt_.translate(context, sourceText, disambiguation, n);
}

void useQtRussianTexts() {
  auto* texts = new QtRussianTexts;
  texts->setParent(QCoreApplication::instance());
  if (!texts->load()) {
    delete texts;
    return;
  }
  QCoreApplication::installTranslator(texts);
}

}  // namespace cellprint
