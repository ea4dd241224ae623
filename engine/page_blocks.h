#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interpreter_state.h"
#include "engine/walk_context.h"
#include "surface/canvas_settings.h"
#include "surface/report_error.h"

namespace cellprint {

// Page headers and footers: rows of cells written once in the script, between
// whole-line commands, and repeated at the top or the bottom of every page.

inline constexpr std::string_view kBeginPageHeader = "BeginPageHeader";
inline constexpr std::string_view kEndPageHeader = "EndPageHeader";
inline constexpr std::string_view kBeginPageFooter = "BeginPageFooter";
inline constexpr std::string_view kEndPageFooter = "EndPageFooter";
inline constexpr std::array<std::string_view, 4> kBlockWords{kBeginPageHeader, kEndPageHeader, kBeginPageFooter,
                                                             kEndPageFooter};

// What a block's lines may hold in all: a header of a few rows needs a few
// kilobytes, and every page start the window keeps may hold a block.
inline constexpr std::size_t kMaxBlockBytes = 64 * 1024;

enum class BlockKind { Header, Footer };

struct BlockLine {
  long number = 0;
  std::string text;  // trimmed, not empty
};

// A page header or footer as its block defined it.
struct PageBlock {
  BlockKind kind = BlockKind::Header;
  long beginLine = 0;
  std::vector<BlockLine> lines;
  std::size_t bytes = 0;  // counted against kMaxBlockBytes
  // The settings at the block's first line, which its repeats start from:
  // the state without surface, blocks, cursor or cell size, and the colours
  // and style of the pass's surface.
  InterpreterState start;
  struct {
    Colour penColour = 0;
    Colour fontColour = 0;
    Colour brushColour = 0;
    FontStyleSet fontStyle = 0;
  } startColours;
  // The sum of its rows' heights, at the scale cells are drawn at and at the
  // scale pages are broken at, for the resolutions it was measured at.
  std::int32_t height = 0;
  std::int32_t layoutHeight = 0;
  int measuredPerInchY = 0;
  int measuredPrinterPerInchY = 0;
};

// A block whose lines are being read: they are kept, not carried out.
struct OpenBlock {
  PageBlock block;
};

// How the lines of a block are being carried out.
struct BlockRun {
  bool output = false;        // cells are drawn (or, in a pass that draws nothing, their pictures loaded)
  bool loadPictures = false;  // cells that are not output still load their pictures
  bool cellOutput = false;    // a cell of the block was output
  // The last cell output did not end its row: the block's end ends it.
  bool rowOpen = false;
  std::int32_t openHeight = 0;
  std::int32_t openLayoutHeight = 0;
  // For a check: a "NextString" line outside a cell, which the next
  // "BeginCell" clears.
  bool inCell = false;
  long strayNextString = 0;
};

// A trimmed line of the report that no keyword took: the block commands.
// False when it is none of them.
bool blockCommand(WalkContext& context, std::string_view line);

// A trimmed line read while a block is open: kept, or the block's end, or a
// failure for a line a block cannot hold.
void collectBlockLine(WalkContext& context, std::string_view line);

// The failure of a block still open at "EndReport" or at the end of the
// script, placed there (where a print meets it) and naming the block's
// first line; the block is dropped.
ReportError blockNotClosed(WalkContext& context, bool atEndReport);

// The page break: the footer at the bottom of the page that ends, the next
// page, the pass's page-break action, the header at the top of the new page.
// False when the pass stopped the walk.
bool breakPage(WalkContext& context);

// A cell that does not fit on its page while a header or footer is in
// force: a failure when it would not fit between them on a fresh page either.
void checkRoomForCell(const WalkContext& context);

// The footer at the bottom of the current page, at the report's end.
void drawPageFooter(WalkContext& context);

// The heights of the blocks in force measured again where the walk resumed
// at a page start found by a pass that works at other resolutions.
void measureBlocksForPass(WalkContext& context);

// A header's or footer's text as drawn: "{page}" the page's number and
// "{pages}" the report's page count, "?" when it cannot be counted.
QString withPageNumbers(WalkContext& context, QString text);

}  // namespace cellprint
