#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/line_text.h"

namespace cellprint {

struct WalkContext;

using KeywordHandler = void (*)(WalkContext&, std::string_view value);

// One row of the keyword table.
struct KeywordEntry {
  std::string_view word;
  bool wholeLine;  // the trimmed line must equal the word; otherwise a prefix
  KeywordHandler handler;
};

// Bytes as a little-endian number: byte i of the text in bits 8i to 8i + 7.
constexpr std::uint64_t packBytes(std::string_view text, std::size_t from, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    value |= std::uint64_t{static_cast<unsigned char>(text[from + i])} << (8 * i);
  }
  return value;
}

template <typename Word>
std::uint64_t loadBytes(const char* p) {
  Word value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) {
    if constexpr (sizeof(Word) == 8)
      value = __builtin_bswap64(value);
    else
      value = __builtin_bswap32(value);
  }
  return value;
}

// The line's first eight bytes as packBytes gives them, with zeros past the
// end of a shorter line. Never reads outside the line.
inline std::uint64_t lineHead(std::string_view line) {
  const char* p = line.data();
  const std::size_t n = line.size();
  if (n >= 8) [[likely]]
    return loadBytes<std::uint64_t>(p);
  if (n >= 4) {
    // Two overlapping four-byte pieces; where they overlap the bytes agree.
    return loadBytes<std::uint32_t>(p) | loadBytes<std::uint32_t>(p + n - 4) << (8 * (n - 4));
  }
  return packBytes(line, 0, n);
}

// A keyword ready for comparing with a line a word at a time: its first
// eight bytes (fewer for a shorter word, the mask keeping just those) and,
// for a longer word, its last eight.
struct KeywordCode {
  std::uint64_t head = 0;
  std::uint64_t headMask = 0;
  std::uint64_t tail = 0;
  std::size_t length = 0;
  bool wholeLine = false;
  KeywordHandler handler = nullptr;
};

constexpr KeywordCode keywordCode(const KeywordEntry& entry) {
  const std::string_view word = entry.word;
  const std::size_t headBytes = word.size() < 8 ? word.size() : 8;
  KeywordCode code;
  code.head = packBytes(word, 0, headBytes);
  code.headMask = headBytes == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * headBytes)) - 1;
  code.tail = word.size() > 8 ? packBytes(word, word.size() - 8, 8) : 0;
  code.length = word.size();
  code.wholeLine = entry.wholeLine;
  code.handler = entry.handler;
  return code;
}

// The line begins with the keyword; head is lineHead(line). A line shorter
// than a keyword of up to eight bytes fails on its head alone: the zeros past
// its end never equal a keyword byte.
inline bool startsWithKeyword(const KeywordCode& code, std::string_view line, std::uint64_t head) {
  return (head & code.headMask) == code.head &&
         (code.length <= 8 ||
          (line.size() >= code.length && loadBytes<std::uint64_t>(line.data() + code.length - 8) == code.tail));
}

// A table of keywords made ready, when the program is compiled, for finding
// the keyword a line begins with. The keywords are grouped by a hash of their
// first two bytes, each group in the table's order, so that a line is
// compared with one or two words only.
template <std::size_t N>
class KeywordIndex {
 public:
  static constexpr std::size_t kNone = N;

  constexpr explicit KeywordIndex(const std::array<KeywordEntry, N>& entries) : entries_(entries) {
    for (std::size_t i = 0; i < N; ++i) codes_[i] = keywordCode(entries[i]);
    multiplier_ = firstMultiplierApart();
    for (std::size_t i = 0; i < N; ++i) {
      Group& group = groups_[groupOf(codes_[i].head)];
      if (group.count == kMaxGroup) throw "too many keywords begin with the same two bytes";
      group.members[group.count++] = static_cast<unsigned char>(i);
    }
    fillQuickGroups();
  }

  // The index of the first keyword in the table's order that the line is
  // taken for, or kNone: a prefix keyword the line begins with, or a
  // whole-line keyword the trimmed line equals.
  std::size_t find(std::string_view line) const {
    const std::uint64_t head = lineHead(line);
    const Group& group = groups_[groupOf(head)];
    for (unsigned k = 0; k < group.count; ++k) {
      const std::size_t index = group.members[k];
      const KeywordCode& code = codes_[index];
      if (startsWithKeyword(code, line, head) && (!code.wholeLine || isWholeLineCommand(line, entries_[index].word))) {
        return index;
      }
    }
    // Whole-line keywords may also stand after blanks.
    if (!line.empty() && isTrimmable(line[0])) {
      for (std::size_t index = 0; index < N; ++index) {
        if (entries_[index].wholeLine && isWholeLineCommand(line, entries_[index].word)) return index;
      }
    }
    return kNone;
  }

  // The usual line begins with a prefix keyword, and this settles it without
  // find(): the first keyword of its group that it begins with. Null for
  // every other line, which find() then settles: a group with a whole-line
  // keyword is left empty here, and a line that matches nothing or starts
  // blank finds no keyword in it.
  const KeywordCode* findQuick(std::string_view line) const {
    const std::uint64_t head = lineHead(line);
    const QuickGroup& group = quick_[groupOf(head)];
    for (std::size_t k = 0; k < group.count; ++k) {
      if (startsWithKeyword(group.codes[k], line, head)) return &group.codes[k];
    }
    return nullptr;
  }

  const KeywordEntry& entry(std::size_t index) const { return entries_[index]; }
  const KeywordCode& code(std::size_t index) const { return codes_[index]; }

 private:
  static_assert(N > 0 && N < 256, "group members are kept as bytes");

  static constexpr unsigned kGroupBits = 6;
  static constexpr std::size_t kGroupCount = std::size_t{1} << kGroupBits;
  static constexpr std::size_t kMaxGroup = 4;

  struct Group {
    unsigned char count = 0;
    std::array<unsigned char, kMaxGroup> members{};  // indices into the table
  };

  // A group again with its keywords' codes in place, for findQuick.
  struct QuickGroup {
    std::size_t count = 0;
    std::array<KeywordCode, kMaxGroup> codes{};
  };

  static constexpr unsigned groupOf(std::uint64_t head, std::uint32_t multiplier) {
    return static_cast<std::uint32_t>(static_cast<std::uint32_t>(head & 0xFFFF) * multiplier) >> (32 - kGroupBits);
  }

  constexpr unsigned groupOf(std::uint64_t head) const { return groupOf(head, multiplier_); }

  static constexpr bool beginAlike(std::string_view a, std::string_view b) { return a.substr(0, 2) == b.substr(0, 2); }

  // The first multiplier that gives keywords with different first two bytes
  // different groups.
  constexpr std::uint32_t firstMultiplierApart() const {
    for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 2) {
      bool apart = true;
      for (std::size_t i = 0; apart && i < N; ++i) {
        for (std::size_t j = 0; apart && j < i; ++j) {
          apart = beginAlike(entries_[i].word, entries_[j].word) ||
                  groupOf(codes_[i].head, multiplier) != groupOf(codes_[j].head, multiplier);
        }
      }
      if (apart) return multiplier;
    }
  }

  constexpr void fillQuickGroups() {
    for (std::size_t g = 0; g < kGroupCount; ++g) {
      const Group& group = groups_[g];
      bool wholeLine = false;
      for (unsigned k = 0; k < group.count; ++k) wholeLine = wholeLine || entries_[group.members[k]].wholeLine;
      if (wholeLine) continue;
      for (unsigned k = 0; k < group.count; ++k) quick_[g].codes[k] = codes_[group.members[k]];
      quick_[g].count = group.count;
    }
  }

  std::array<KeywordEntry, N> entries_;
  std::array<KeywordCode, N> codes_{};
  std::uint32_t multiplier_ = 0;
  std::array<Group, kGroupCount> groups_{};
  std::array<QuickGroup, kGroupCount> quick_{};
};

}  // namespace cellprint
