// File names held as text and given back as their bytes.
#include "surface/native_path.h"

#include <gtest/gtest.h>

#include <random>

namespace cellprint {
namespace {

QByteArray bytes(const char* text) { return QByteArray(text); }

TEST(NativePath, NamesComeBackByteForByte) {
  const char* const names[] = {
      "report.txt",
      "\xd0\xa1\xd1\x87\xd1\x91\xd1\x82.txt",  // "Счёт.txt" in UTF-8
      "\xd1\xf7\xb8\xf2.txt",                  // the same in Windows-1251
      "\xc0\xaf",                              // an overlong "/"
      "\xed\xa0\x80",                          // an encoded surrogate
      "\xf4\x90\x80\x80",                      // past U+10FFFF
      "\xf0\x9f\x82\x80\xd1",                  // U+1F080 (D83C DC80), then a lone byte
      "a\xe2\x82",                             // a sequence cut short
  };
  for (const char* name : names) EXPECT_EQ(nativePath(pathFromNative(bytes(name))), bytes(name)) << name;

  // Random names of every byte but NUL and '/'.
  std::mt19937 random(23);
  for (int n = 0; n < 2000; ++n) {
    QByteArray name;
    for (int i = 0; i < 1 + n % 12; ++i) name += static_cast<char>(1 + random() % 255);
    ASSERT_EQ(nativePath(pathFromNative(name)), name) << name.toHex().constData();
  }
}

TEST(NativePath, ValidUtf8IsTextAndOtherBytesStayApart) {
  EXPECT_EQ(pathFromNative(bytes("\xd0\xa1\xd1\x87\xd1\x91\xd1\x82")), QStringLiteral("Счёт"));
  EXPECT_NE(pathFromNative(bytes("o\xd1.pdf")), pathFromNative(bytes("o\xd2.pdf")));
}

TEST(NativePath, ReadableFormEscapesOnlyTheBytesThatAreNoText) {
  EXPECT_EQ(readablePath(pathFromNative(bytes("cpn/\xd1\xf7\xb8\xf2.txt"))),
            QStringLiteral("cpn/\\xd1\\xf7\\xb8\\xf2.txt"));
  EXPECT_EQ(readablePath(pathFromNative(bytes("\xd0\xa1\xf0\x9f\x82\x80"))), QStringLiteral("С\U0001F080"));
}

}  // namespace
}  // namespace cellprint
