/*
 * Turns script bytes into text, bypassing the code page for pure ASCII; that shortcut gives the
 * code page's own result only for encodings that pass the probe below.
 */
#include "engine/script_decoder.h"

#include <algorithm>

namespace cellprint {

// An unknown name does not throw here; it leaves a decoder that is not valid.
ScriptDecoder::ScriptDecoder(const QByteArray& encodingName)
    : decoder_(encodingName.constData(), QStringConverter::Flag::Stateless) {}

QString ScriptDecoder::decode(std::string_view bytes) {
  // Most values are plain ASCII: no need to go through the code page.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    // An empty value also ends here, since all_of holds for no bytes.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
  return decoder_.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

bool isUsableScriptEncoding(const QByteArray& encodingName) {
  QStringDecoder probe(encodingName.constData(), QStringConverter::Flag::Stateless);
  if (!probe.isValid()) return false;
  const QByteArray ascii("BeginReport Width 20\r\n");
  // UTF-16 is known but fails here: it pairs the 22 bytes into 11 characters.
  return probe.decode(ascii) == QString::fromLatin1(ascii);
}

QString scriptEncodingTrouble(const QByteArray& encodingName) {
  if (isUsableScriptEncoding(encodingName)) return {};
  return QStringLiteral("unknown or unusable encoding '%1'").arg(QString::fromLatin1(encodingName));
}

}  // namespace cellprint
