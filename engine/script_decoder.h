#pragma once

#include <string_view>

#include <QString>
#include <QStringDecoder>

namespace cellprint {

// Turns script bytes into text: Windows-1251 unless another code page is
// named, UTF-8 when the script starts with a byte-order mark. Every value is
// decoded by itself, so nothing carries over between lines.
class ScriptDecoder {
 public:
  static constexpr const char* kDefaultEncoding = "windows-1251";

  explicit ScriptDecoder(const QByteArray& encodingName = kDefaultEncoding);
  bool isValid() const { return decoder_.isValid(); }
  QString decode(std::string_view bytes);

 private:
  QStringDecoder decoder_;
};

// True when the named code page is known and keeps ASCII bytes as they are,
// which line splitting and keyword matching on bytes rely on.
bool isUsableScriptEncoding(const QByteArray& encodingName);

}  // namespace cellprint
