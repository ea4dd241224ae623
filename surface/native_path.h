#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace cellprint {

// File names are bytes. A name that is valid UTF-8 is held as its text; each
// byte of one that is not (a Windows-1251 "Счёт.txt" on a UTF-8 system) is
// held as the lone surrogate U+DC80 + byte, so that every name the caller
// gives comes back byte for byte when a file is opened or made by it, and two
// names that differ only in such bytes never become one.

namespace native_path_detail {

inline constexpr char16_t kEscapeBase = 0xDC00;

inline bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at bytes[i], or 0 when none starts
// there: no overlong form, no encoded surrogate, nothing past U+10FFFF.
inline qsizetype validSequence(QByteArrayView bytes, qsizetype i) {
  const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = at(i);
  const qsizetype left = bytes.size() - i;
  if (lead < 0x80) return lead == 0 ? 0 : 1;
  if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && continuation(at(i + 1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 3 || !continuation(at(i + 1)) || !continuation(at(i + 2))) return 0;
    if (lead == 0xE0 && at(i + 1) < 0xA0) return 0;   // overlong
    if (lead == 0xED && at(i + 1) >= 0xA0) return 0;  // a surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4 || !continuation(at(i + 1)) || !continuation(at(i + 2)) || !continuation(at(i + 3))) return 0;
    if (lead == 0xF0 && at(i + 1) < 0x90) return 0;   // overlong
    if (lead == 0xF4 && at(i + 1) >= 0x90) return 0;  // past U+10FFFF
    return 4;
  }
  return 0;
}

// Whether path[i] is an escaped byte: a low surrogate of that range that is
// not the second half of a pair (U+1F080 is D83C DC80).
inline bool escapedByte(QStringView path, qsizetype i) {
  const char16_t unit = path[i].unicode();
  if (unit < kEscapeBase + 0x80 || unit > kEscapeBase + 0xFF) return false;
  return i == 0 || !QChar::isHighSurrogate(path[i - 1].unicode());
}

}  // namespace native_path_detail

// A file name's bytes as the program holds the name.
inline QString pathFromNative(QByteArrayView bytes) {
  using namespace native_path_detail;
  QString text;
  text.reserve(bytes.size());
  qsizetype i = 0;
  while (i < bytes.size()) {
    qsizetype run = i;
    while (run < bytes.size()) {
      const qsizetype n = validSequence(bytes, run);
      if (n == 0) break;
      run += n;
    }
    if (run > i) text += QString::fromUtf8(bytes.sliced(i, run - i));
    if (run < bytes.size()) {
      text += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[run])));
      ++run;
    }
    i = run;
  }
  return text;
}

// The bytes of the file the name stands for: pathFromNative undone exactly.
// A lone surrogate that is no escaped byte cannot come from a file name and
// is written as Qt writes one.
inline QByteArray nativePath(const QString& path) {
  using namespace native_path_detail;
  QByteArray bytes;
  bytes.reserve(path.size() * 3);
  const qsizetype size = path.size();
  qsizetype start = 0;  // the text not yet written, which holds no escaped byte
  for (qsizetype i = 0; i < size; ++i) {
    if (!escapedByte(path, i)) continue;
    bytes += QStringView(path).sliced(start, i - start).toUtf8();
    bytes += static_cast<char>(path[i].unicode() - kEscapeBase);
    start = i + 1;
  }
  bytes += QStringView(path).sliced(start).toUtf8();
  return bytes;
}

// The name as a person reads it: its text, and each byte that is no text as
// \xNN. Such names are shown this way in messages and in JSON.
inline QString readablePath(const QString& path) {
  using namespace native_path_detail;
  QString text;
  text.reserve(path.size());
  for (qsizetype i = 0; i < path.size(); ++i) {
    if (escapedByte(path, i)) {
      text += QStringLiteral("\\x%1").arg(path[i].unicode() - kEscapeBase, 2, 16, QLatin1Char('0'));
    } else {
      text += path[i];
    }
  }
  return text;
}

}  // namespace cellprint
