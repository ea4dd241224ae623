// Fuzz target: the script reader against a plain model of how a script
// becomes lines. The reader works on 64-byte blocks of a buffer it refills and
// grows; the model splits the whole input at once. They must give the same
// lines, also when the source hands out its bytes a few at a time (as a pipe
// does) and when lines are longer than the reader keeps.
//
// Input: byte 0 sets the longest line kept (1 to 256 bytes), byte 1 how the
// source cuts its bytes into reads; the rest is the script.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script_reader.h"
#include "fuzz/fuzz_support.h"
#include "surface/byte_source.h"
#include "tests/unit/support/memory_source.h"

namespace {

using cellprint::fuzz::check;

struct ModelLine {
  std::string text;
  bool overlong = false;
  bool tailBlank = false;
  std::size_t leadingBlanks = 0;
};

bool trimmable(char c) { return static_cast<unsigned char>(c) <= 32; }

// Lines end at CR LF, LF or CR; nothing from the first NUL on belongs to the
// script; a last line without an end is a line; a UTF-8 byte-order mark at
// the start is no part of the first line. A line longer than limit loses its
// leading characters of codes 0 to 32 and keeps at most limit of the rest.
std::vector<ModelLine> modelLines(std::string_view bytes, std::size_t limit, bool& bom) {
  bom = bytes.starts_with("\xEF\xBB\xBF");
  if (bom) bytes.remove_prefix(3);
  if (const auto nul = bytes.find('\0'); nul != std::string_view::npos) bytes = bytes.substr(0, nul);
  std::vector<ModelLine> lines;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view text = bytes.substr(i, end - i);
    ModelLine line;
    if (text.size() > limit) {
      line.overlong = true;
      while (line.leadingBlanks < text.size() && trimmable(text[line.leadingBlanks])) ++line.leadingBlanks;
      const std::string_view rest = text.substr(line.leadingBlanks);
      line.text = std::string(rest.substr(0, limit));
      line.tailBlank = true;
      for (char c : rest.substr(std::min(limit, rest.size()))) line.tailBlank = line.tailBlank && trimmable(c);
    } else {
      line.text = std::string(text);
    }
    lines.push_back(std::move(line));
    i = end + 1;
    if (end < bytes.size() && bytes[end] == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
  }
  return lines;
}

// Hands out the bytes of a script in memory in reads of varying, mostly
// small lengths; a pattern of 0 gives everything asked for.
class ChoppedSource final : public cellprint::ByteSource {
 public:
  ChoppedSource(std::string bytes, std::uint8_t pattern) : bytes_(std::move(bytes)), state_(pattern) {}
  std::size_t read(char* buffer, std::size_t size) override {
    if (state_ != 0) {
      state_ = state_ * 1103515245u + 12345u;
      const std::size_t most = (state_ >> 16) % 4 == 0 ? 200 : 9;
      size = std::min<std::size_t>(size, 1 + (state_ >> 8) % most);
    }
    return bytes_.read(buffer, size);
  }

 private:
  cellprint::MemorySource bytes_;
  std::uint32_t state_;
};

std::string shown(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 80)) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    }
  }
  if (text.size() > 80) out += "...";
  return out;
}

void compare(const std::string& script, std::size_t limit, std::uint8_t pattern) {
  bool modelBom = false;
  const std::vector<ModelLine> expected = modelLines(script, limit, modelBom);
  cellprint::ScriptReader reader(std::make_unique<ChoppedSource>(script, pattern), limit);
  const auto where = [&] { return " (limit " + std::to_string(limit) + ", reads " + std::to_string(pattern) + ")"; };
  check(reader.hadUtf8Bom() == modelBom, [&] { return "byte-order mark" + where(); });
  cellprint::ScriptLine line;
  std::size_t n = 0;
  while (reader.next(line)) {
    const auto at = [&] { return "line " + std::to_string(n + 1) + where(); };
    check(n < expected.size(), [&] {
      return "a line more than the model's " + std::to_string(expected.size()) + ": \"" + shown(line.text) + "\" as " +
             at();
    });
    const ModelLine& want = expected[n];
    check(line.number == static_cast<long>(n + 1),
          [&] { return "number " + std::to_string(line.number) + " of " + at(); });
    check(line.text == want.text,
          [&] { return "text \"" + shown(line.text) + "\", model \"" + shown(want.text) + "\", " + at(); });
    check(line.overlong == want.overlong, [&] { return "overlong " + std::to_string(line.overlong) + " of " + at(); });
    check(line.tailBlank == want.tailBlank,
          [&] { return "tailBlank " + std::to_string(line.tailBlank) + " of " + at(); });
    check(line.leadingBlanks == want.leadingBlanks, [&] {
      return "leadingBlanks " + std::to_string(line.leadingBlanks) + ", model " + std::to_string(want.leadingBlanks) +
             ", " + at();
    });
    ++n;
  }
  check(n == expected.size(),
        [&] { return std::to_string(n) + " lines, model " + std::to_string(expected.size()) + where(); });
  check(!reader.next(line), [&] { return "a line after the end" + where(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string script(reinterpret_cast<const char*>(data) + 2, size - 2);
  compare(script, std::size_t{data[0]} + 1, data[1]);
  // The reader as every pass makes it: the default limit, whole reads.
  compare(script, cellprint::ScriptReader::kDefaultMaxLineBytes, 0);
  return 0;
}
