// make_report_script: writes a large, realistic report script for timing runs.
//
//   make_report_script OUT BYTES [SEED]
//
// The script is a run of invoices of the kind a billing program sends to
// cellprint: a title, the parties, a table head on a sky-blue brush, item rows
// of framed cells with Russian texts in Windows-1251, totals and signatures.
// Item counts vary, so invoices run over page ends and page breaks fall in the
// middle of them. Lines end in CR LF, the file starts with BeginReport and ends
// with EndReport, and its size is BYTES or at most one row less. The same
// BYTES and SEED always give the same file.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Texts in Windows-1251. A literal is split where a hex escape meets a
// character that would otherwise extend it. Each stands on one line with its
// reading beside it, which the formatter would break apart.
// clang-format off
constexpr const char* kTitle = "\xD1\xF7\xB8\xF2-\xF4\xE0\xEA\xF2\xF3\xF0\xE0 \xB9";  // Счёт-фактура №
constexpr const char* kFrom = "\xEE\xF2";                                           // от
constexpr const char* kSupplier =  // Поставщик: ООО «Ромашка», ИНН 7701234567
    "\xCF\xEE\xF1\xF2\xE0\xE2\xF9\xE8\xEA: \xCE\xCE\xCE \xAB\xD0\xEE\xEC\xE0\xF8\xEA\xE0\xBB, "
    "\xC8\xCD\xCD 7701234567";
constexpr const char* kBuyer =  // Покупатель: АО «Северный ветер», г. Санкт-Петербург
    "\xCF\xEE\xEA\xF3\xEF\xE0\xF2\xE5\xEB\xFC: \xC0\xCE \xAB\xD1\xE5\xE2\xE5\xF0\xED\xFB\xE9 "
    "\xE2\xE5\xF2\xE5\xF0\xBB, \xE3. \xD1\xE0\xED\xEA\xF2-\xCF\xE5\xF2\xE5\xF0\xE1\xF3\xF0\xE3";

struct Column {
  int width_mm;
  const char* head;
  const char* align;
};
constexpr Column kColumns[] = {
    {10, "\xB9", "Center"},                                                      // №
    {80, "\xCD\xE0\xE8\xEC\xE5\xED\xEE\xE2\xE0\xED\xE8\xE5 \xF2\xEE\xE2\xE0\xF0\xE0", "Wrap"},  // Наименование товара
    {15, "\xC5\xE4.", "Center"},                                                 // Ед.
    {20, "\xCA\xEE\xEB-\xE2\xEE", "Right"},                                      // Кол-во
    {30, "\xD6\xE5\xED\xE0, \xF0\xF3\xE1.", "Right"},                            // Цена, руб.
    {35, "\xD1\xF3\xEC\xEC\xE0, \xF0\xF3\xE1.", "Right"},                        // Сумма, руб.
};

struct Item {
  const char* name;
  const char* unit;
  bool long_name;  // wraps to two lines in an 80 mm cell
};
constexpr const char* kPiece = "\xF8\xF2.";      // шт.
constexpr const char* kPack = "\xF3\xEF.";       // уп.
constexpr const char* kService = "\xF3\xF1\xEB.";  // усл.
constexpr Item kItems[] = {
    {"\xC1\xF3\xEC\xE0\xE3\xE0 \xEE\xF4\xE8\xF1\xED\xE0\xFF \xC0" "4, 500 \xEB\xE8\xF1\xF2\xEE\xE2", kPack, false},  // Бумага офисная А4, 500 листов
    {"\xCA\xE0\xF0\xF2\xF0\xE8\xE4\xE6 \xEB\xE0\xE7\xE5\xF0\xED\xFB\xE9 \xF7\xB8\xF0\xED\xFB\xE9", kPiece, false},  // Картридж лазерный чёрный
    {"\xCF\xE0\xEF\xEA\xE0-\xF0\xE5\xE3\xE8\xF1\xF2\xF0\xE0\xF2\xEE\xF0 75 \xEC\xEC", kPiece, false},  // Папка-регистратор 75 мм
    {"\xD0\xF3\xF7\xEA\xE0 \xF8\xE0\xF0\xE8\xEA\xEE\xE2\xE0\xFF \xF1\xE8\xED\xFF\xFF", kPiece, false},  // Ручка шариковая синяя
    {"\xD1\xF2\xE5\xEF\xEB\xE5\xF0 \xED\xE0\xF1\xF2\xEE\xEB\xFC\xED\xFB\xE9 \xB9" "24", kPiece, false},  // Степлер настольный №24
    {"\xC4\xEE\xF1\xF2\xE0\xE2\xEA\xE0 \xEF\xEE \xE3. \xCC\xEE\xF1\xEA\xE2\xE5", kService, false},  // Доставка по г. Москве
    {"\xD1\xEA\xF0\xE5\xEF\xEA\xE8 \xED\xE8\xEA\xE5\xEB\xE8\xF0\xEE\xE2\xE0\xED\xED\xFB\xE5 28 \xEC\xEC, 100 \xF8\xF2.", kPack, true},  // Скрепки никелированные 28 мм, 100 шт.
    {"\xCA\xEE\xED\xE2\xE5\xF0\xF2 \xD1" "4 \xF1 \xEE\xF2\xF0\xFB\xE2\xED\xEE\xE9 \xEB\xE5\xED\xF2\xEE\xE9", kPiece, true},  // Конверт С4 с отрывной лентой
    {"\xCA\xE0\xEB\xFC\xEA\xF3\xEB\xFF\xF2\xEE\xF0 \xE1\xF3\xF5\xE3\xE0\xEB\xF2\xE5\xF0\xF1\xEA\xE8\xE9 12 \xF0\xE0\xE7\xF0\xFF\xE4\xEE\xE2", kPiece, true},  // Калькулятор бухгалтерский 12 разрядов
    {"\xCC\xE0\xF0\xEA\xE5\xF0 \xF2\xE5\xEA\xF1\xF2\xEE\xE2\xFB\xE9 \xE6\xB8\xEB\xF2\xFB\xE9", kPiece, false},  // Маркер текстовый жёлтый
};

constexpr const char* kTotal = "\xC8\xF2\xEE\xE3\xEE:";                                 // Итого:
constexpr const char* kVat = "\xC2 \xF2\xEE\xEC \xF7\xE8\xF1\xEB\xE5 \xCD\xC4\xD1 20%:";  // В том числе НДС 20%:
constexpr const char* kToPay = "\xC2\xF1\xE5\xE3\xEE \xEA \xEE\xEF\xEB\xE0\xF2\xE5:";     // Всего к оплате:
constexpr const char* kHead = "\xD0\xF3\xEA\xEE\xE2\xEE\xE4\xE8\xF2\xE5\xEB\xFC";          // Руководитель
constexpr const char* kAccountant = "\xC3\xEB\xE0\xE2\xED\xFB\xE9 \xE1\xF3\xF5\xE3\xE0\xEB\xF2\xE5\xF0";  // Главный бухгалтер
// clang-format on

// xorshift64*: small, fast and the same on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  std::uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  int between(int low, int high) { return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1)); }

 private:
  std::uint64_t state_;
};

// Appends script lines, each with a CR LF end.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  void line(std::string_view text) {
    out_.append(text);
    out_.append("\r\n");
  }
  void line(std::string_view keyword, std::string_view value) {
    out_.append(keyword);
    out_.push_back(' ');
    out_.append(value);
    out_.append("\r\n");
  }
  void line(std::string_view keyword, long long value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line(keyword, std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }

 private:
  std::string& out_;
};

// Roubles and kopecks as an invoice shows them: "12 345,67".
std::string money(long long kopecks) {
  std::string whole = std::to_string(kopecks / 100);
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped.push_back(' ');
    grouped.push_back(whole[i]);
  }
  char cents[8];
  std::snprintf(cents, sizeof cents, ",%02lld", kopecks % 100);
  return grouped + cents;
}

struct CellShape {
  int width_mm;
  int height_mm;
  bool frame = true;
  bool framed = true;  // FramedText rather than Text
  const char* align = nullptr;
  const char* style = nullptr;
  const char* brush = nullptr;
  int pen_local = 0;
  int text_size_local = 0;
};

void cell(Writer& w, const CellShape& shape, std::string_view text, bool ends_row) {
  w.line("BeginCell");
  w.line("Width", shape.width_mm);
  w.line("Height", shape.height_mm);
  if (shape.frame) w.line("ShowFrame");
  if (shape.pen_local) w.line("PenSizeLocal", shape.pen_local);
  if (shape.text_size_local) w.line("TextSizeLocal", shape.text_size_local);
  if (shape.brush) w.line("BrushColor", shape.brush);
  if (shape.style) w.line("FontStyle", shape.style);
  if (shape.align) w.line("Align", shape.align);
  w.line(shape.framed ? "FramedText" : "Text", text);
  if (ends_row) w.line("NextString");
  w.line("EndCell");
}

class ScriptMaker {
 public:
  ScriptMaker(std::FILE* out, std::uint64_t limit, std::uint64_t seed) : out_(out), limit_(limit), random_(seed) {}

  // Writes whole rows while they fit; returns false on a write error.
  bool run() {
    std::string head;
    Writer w(head);
    w.line("BeginReport");
    w.line("FontNameGlobal", "Arial");
    w.line("TextSizeGlobal", 9);
    w.line("PenSizeGlobal", 1);
    if (!emit(head)) return false;
    while (!full_) invoice();
    return flush_tail();
  }

  std::uint64_t bytes() const { return written_; }
  std::uint64_t rows() const { return rows_; }
  std::uint64_t invoices() const { return invoices_; }

 private:
  static constexpr std::string_view kTail = "EndReport\r\n";

  // Queues one row; once a row would pass the size limit nothing more is added.
  void row(const std::string& text) {
    if (full_) return;
    if (written_ + buffer_.size() + text.size() + kTail.size() > limit_) {
      full_ = true;
      return;
    }
    buffer_ += text;
    ++rows_;
    if (buffer_.size() >= (8u << 20)) flush();
  }

  void invoice() {
    std::string r;
    Writer w(r);

    char date[16];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", random_.between(1, 28), random_.between(1, 12),
                  random_.between(2019, 2025));
    std::string title = std::string(kTitle) + ' ' + std::to_string(invoices_ + 1) + ' ' + kFrom + ' ' + date;
    cell(w,
         {.width_mm = 190, .height_mm = 12, .frame = false, .align = "Center", .style = "BOLD", .text_size_local = 14},
         title, true);
    row(r);
    if (full_) return;
    ++invoices_;

    r.clear();
    cell(w, {.width_mm = 190, .height_mm = 6, .frame = false, .framed = false}, kSupplier, true);
    row(r);
    r.clear();
    cell(w, {.width_mm = 190, .height_mm = 6, .frame = false, .framed = false}, kBuyer, true);
    row(r);

    r.clear();
    for (std::size_t c = 0; c < std::size(kColumns); ++c) {
      cell(w,
           {.width_mm = kColumns[c].width_mm, .height_mm = 10, .align = "Center", .style = "BOLD", .brush = "SKYBLUE"},
           kColumns[c].head, c + 1 == std::size(kColumns));
    }
    row(r);

    long long total = 0;
    const int items = random_.between(3, 45);
    for (int n = 1; n <= items && !full_; ++n) {
      const Item& item = kItems[random_.next() % std::size(kItems)];
      const int height = item.long_name ? 10 : 6;
      const long long quantity = random_.between(1, 250);
      const long long price = random_.between(1500, 2500000);
      const long long sum = quantity * price;
      total += sum;
      const std::string cells[] = {std::to_string(n),        item.name,    item.unit,
                                   std::to_string(quantity), money(price), money(sum)};
      r.clear();
      for (std::size_t c = 0; c < std::size(kColumns); ++c) {
        cell(w, {.width_mm = kColumns[c].width_mm, .height_mm = height, .align = kColumns[c].align}, cells[c],
             c + 1 == std::size(kColumns));
      }
      row(r);
    }

    const struct {
      const char* label;
      long long amount;
      bool strong;
    } totals[] = {{kTotal, total, false}, {kVat, total / 6, false}, {kToPay, total, true}};
    for (const auto& t : totals) {
      r.clear();
      cell(w, {.width_mm = 155, .height_mm = 7, .frame = false, .align = "Right", .style = t.strong ? "BOLD" : nullptr},
           t.label, false);
      cell(w,
           {.width_mm = 35,
            .height_mm = 7,
            .align = "Right",
            .style = t.strong ? "BOLD" : nullptr,
            .brush = t.strong ? "CREAM" : nullptr,
            .pen_local = t.strong ? 3 : 0},
           money(t.amount), true);
      row(r);
    }

    r.clear();
    cell(w, {.width_mm = 95, .height_mm = 14, .frame = false, .framed = false, .style = "ITALIC"},
         std::string(kHead) + " ____________", false);
    cell(w, {.width_mm = 95, .height_mm = 14, .frame = false, .framed = false, .style = "ITALIC"},
         std::string(kAccountant) + " ____________", true);
    row(r);
  }

  bool flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) {
      ok_ = false;
    }
    written_ += buffer_.size();
    buffer_.clear();
    return ok_;
  }

  bool emit(const std::string& text) {
    buffer_ += text;
    return flush();
  }

  bool flush_tail() {
    buffer_.append(kTail);
    return flush() && ok_;
  }

  std::FILE* out_;
  std::uint64_t limit_;
  Random random_;
  std::string buffer_;
  std::uint64_t written_ = 0;
  std::uint64_t rows_ = 0;
  std::uint64_t invoices_ = 0;
  bool full_ = false;
  bool ok_ = true;
};

bool parse_number(const char* text, std::uint64_t& value) {
  const char* end = text + std::strlen(text);
  auto [ptr, error] = std::from_chars(text, end, value);
  return error == std::errc() && ptr == end && ptr != text;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t limit = 0;
  std::uint64_t seed = 1;
  if (argc < 3 || argc > 4 || !parse_number(argv[2], limit) || (argc == 4 && !parse_number(argv[3], seed))) {
    std::fprintf(stderr, "usage: make_report_script OUT BYTES [SEED]\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  ScriptMaker maker(out, limit, seed);
  const bool ok = maker.run();
  if (std::fclose(out) != 0 || !ok) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%llu bytes, %llu invoices, %llu rows\n", static_cast<unsigned long long>(maker.bytes()),
              static_cast<unsigned long long>(maker.invoices()), static_cast<unsigned long long>(maker.rows()));
  return 0;
}
