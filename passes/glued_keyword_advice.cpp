#include "passes/glued_keyword_advice.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/keywords.h"
#include "engine/line_text.h"
#include "engine/near_word.h"

namespace cellprint {
namespace {

// A line is matched as the first keyword it begins with, and the one
// character after the keyword is skipped unseen, whatever it is. Two glued
// forms therefore read other than they look, and a check warns of them:
//
// - The keyword followed at once by a digit, as in "Width10": the digit is
//   the skipped character, so the value is "0". Only commands that read
//   their value are meant; "EndCell1" is still "EndCell".
// - A word that begins with a keyword and goes on as a longer keyword
//   beginning with it, written short or misspelt: "TextSize 12" or
//   "TextSizeLoc 12" are "Text" with the text "ize 12" or "izeLoc 12". The
//   word (its letters) must be the start of such a keyword, two letters or
//   more past the shorter one and in any letter case ("TextSi", "Textsize"),
//   or within the edits a misspelt command is matched by ("TextSizLocal").
//   A text such as "Text Hello", "Textile" or "Texts" is none of these.

// Keywords whose command never reads its value.
constexpr std::array<std::string_view, 6> kValueIgnored{"BeginCell",   "EndCell",       "ShowFrame",
                                                        "Transparent", "NoTransparent", "NextString"};

// Values longer than this are shown cut, with "..." after them.
constexpr qsizetype kLongestShown = 40;

constexpr bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool beginsCaseBlind(std::string_view word, std::string_view start) {
  return word.size() >= start.size() && std::equal(start.begin(), start.end(), word.begin(),
                                                   [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
}

QString latin(std::string_view word) { return QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size())); }

QString shown(ScriptDecoder& decoder, std::string_view bytes) {
  // No character takes more than four bytes: this many give more than are
  // shown, and a character cut at the end is past what is shown.
  QString text = decoder.decode(bytes.substr(0, 4 * kLongestShown + 4));
  if (text.size() <= kLongestShown) return text;
  qsizetype cut = kLongestShown - 3;
  if (text.at(cut - 1).isHighSurrogate()) --cut;
  return text.left(cut) + QStringLiteral("...");
}

// The line's value as the author probably meant it: after the written word,
// without the blanks and an "=" or ":" that stand between.
std::string_view meantValue(std::string_view line, std::size_t written) {
  std::string_view rest = trimLine(line.substr(written));
  if (!rest.empty() && (rest.front() == '=' || rest.front() == ':')) rest = trimLine(rest.substr(1));
  return rest;
}

// The longer keywords that the written word stands for, in the table's order.
std::vector<std::string_view> longerKeywordsMeant(std::string_view keyword, std::string_view written) {
  static const std::vector<std::string_view> keywords = keywordWords();
  std::vector<std::string_view> longer;
  for (std::string_view word : keywords) {
    if (word.size() > keyword.size() && word.starts_with(keyword)) longer.push_back(word);
  }
  std::vector<std::string_view> meant;
  if (written.size() >= keyword.size() + 2) {
    for (std::string_view word : longer) {
      if (beginsCaseBlind(word, written)) meant.push_back(word);
    }
  }
  if (meant.empty()) {
    if (const auto near = nearWord(written, longer)) meant.push_back(*near);
  }
  return meant;
}

}  // namespace

std::optional<QString> adviseGluedKeyword(std::string_view keyword, std::string_view line, ScriptDecoder& decoder) {
  // Nearly every command puts a blank, "=" or ":" after its keyword: only a
  // letter or a digit there can be glued.
  if (line.size() <= keyword.size()) return std::nullopt;
  const char next = line[keyword.size()];
  if (!isAsciiLetter(next) && !isAsciiDigit(next)) return std::nullopt;
  const std::string_view value = commandValue(line, keyword.size());
  const auto letters = static_cast<std::size_t>(
      std::find_if_not(line.begin(), line.end(), [](char c) { return isAsciiLetter(c); }) - line.begin());
  if (letters > keyword.size()) {
    const std::string_view written = line.substr(0, letters);
    const std::vector<std::string_view> meant = longerKeywordsMeant(keyword, written);
    if (meant.empty()) return std::nullopt;
    const std::string_view rest = meantValue(line, letters);
    QStringList forms;
    for (std::string_view word : meant) {
      forms << (rest.empty() ? latin(word) : latin(word) + QLatin1Char(' ') + shown(decoder, rest));
    }
    return QStringLiteral("'%1' is read as %2 with the value '%3'; did you mean %4?")
        .arg(latin(written), latin(keyword), shown(decoder, value), forms.join(QStringLiteral(" or ")));
  }
  if (!isAsciiDigit(line[keyword.size()]) ||
      std::find(kValueIgnored.begin(), kValueIgnored.end(), keyword) != kValueIgnored.end()) {
    return std::nullopt;
  }
  const auto wordEnd = std::find_if(line.begin(), line.end(), [](char c) { return isTrimmable(c); });
  const std::string_view written = line.substr(0, static_cast<std::size_t>(wordEnd - line.begin()));
  return QStringLiteral(
             "'%1' is read as %2 with the value '%3': the character after a keyword is skipped; did you "
             "mean %2 %4?")
      .arg(shown(decoder, written), latin(keyword), shown(decoder, value), shown(decoder, line.substr(keyword.size())));
}

}  // namespace cellprint
