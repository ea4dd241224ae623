#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <string_view>

#include "engine/script_source.h"

namespace cellprint {

// Turns script bytes into text in the named code page. Every value is
// decoded by itself, so nothing carries over between lines.
class ScriptDecoder {
 public:
  explicit ScriptDecoder(const QByteArray& encodingName = kDefaultScriptEncoding);
  QString decode(std::string_view bytes);

 private:
  QStringDecoder decoder_;
};

// True when the named code page is known and keeps ASCII bytes as they are,
// which line splitting and keyword matching on bytes rely on.
bool isUsableScriptEncoding(const QByteArray& encodingName);

// Why a script cannot be read in the named code page; empty when it can.
QString scriptEncodingTrouble(const QByteArray& encodingName);

}  // namespace cellprint
