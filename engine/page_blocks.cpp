#include "engine/page_blocks.h"

#include "engine/keywords.h"
#include "engine/page_starts.h"
#include "engine/walk_observer.h"
#include "engine/wrapping_math.h"
#include "surface/messages.h"

namespace cellprint {

void OpenBlockDeleter::operator()(OpenBlock* block) const { delete block; }

namespace {

// Each kept line costs its bytes and the bookkeeping around them.
constexpr std::size_t kLineOverhead = 32;

const char* blockName(BlockKind kind) { return kind == BlockKind::Header ? "page header" : "page footer"; }
std::string_view endWord(BlockKind kind) { return kind == BlockKind::Header ? kEndPageHeader : kEndPageFooter; }

bool laysOutAtPrinterScale(const InterpreterState& s) { return s.PrinterPixelsPerInchY > 0; }

// The top of the next row at the scale pages are broken at.
std::int64_t layoutY(const InterpreterState& s) { return laysOutAtPrinterScale(s) ? s.PrinterCursorY : s.CursorY; }

QString millimetres(std::int64_t pixels, const InterpreterState& s) {
  const int perInch = laysOutAtPrinterScale(s) ? s.PrinterPixelsPerInchY : s.PixelsPerInchY;
  return QString::number(perInch > 0 ? static_cast<double>(pixels) * 25.4 / perInch : 0.0, 'f', 1);
}

std::int32_t headerHeight(const InterpreterState& s) { return s.PageHeader ? s.PageHeader->layoutHeight : 0; }

// What a block run takes over from the pass: its surface, resolutions, page
// height and page.
void takePassFields(InterpreterState& local, const InterpreterState& report) {
  local.Surface = report.Surface;
  local.PixelsPerInchX = report.PixelsPerInchX;
  local.PixelsPerInchY = report.PixelsPerInchY;
  local.PageHeight = report.PageHeight;
  local.PrinterPixelsPerInchY = report.PrinterPixelsPerInchY;
  local.ReportBegun = report.ReportBegun;
  local.CurrentPage = report.CurrentPage;
}

// A "NextString" line between cells does nothing: the next "BeginCell"
// clears it. A check is told of it there.
void followCells(WalkContext& context, BlockRun& run, std::string_view line) {
  const std::string_view keyword = findKeyword(line);
  if (keyword == "BeginCell") {
    if (run.strayNextString > 0) {
      context.observer->blockNote(context, run.strayNextString, "next-string-outside-cell",
                                  QStringLiteral("NextString between cells does nothing: the next BeginCell clears "
                                                 "it; put it in the row's last cell"));
    }
    run.inCell = true;
    run.strayNextString = 0;
  } else if (keyword == "EndCell") {
    run.inCell = false;
  } else if (keyword == "NextString" && !run.inCell) {
    run.strayNextString = context.lineNumber;
  }
}

// One kept line carried out. With an observer its failure is told and the
// run goes on; `quiet` drops failures that another run of the lines tells.
void runLine(WalkContext& context, const BlockLine& line, bool quiet) {
  context.lineNumber = line.number;
  context.lineBegin = nullptr;  // kept apart from the reader's bytes: no page start here
  const std::string_view text = line.text;
  if (context.observer == nullptr) {
    try {
      dispatchCommand(context, text);
    } catch (ReportError& error) {
      if (quiet) return;
      // A picture that does not load belongs to the block's line, not to the
      // line of the report that ran the block.
      if (error.place().empty() && error.failure() != Failure::Output) error.setPlace(context.place());
      throw;
    }
    return;
  }
  followCells(context, *context.blockRun, text);
  try {
    if (!dispatchObservedCommand(context, text)) context.observer->notACommand(context, text);
  } catch (ReportError& error) {
    if (error.place().empty() && error.failure() != Failure::Output) error.setPlace(context.place());
    context.observer->lineFailed(context, error);
  }
}

// The block's last row ends as if its last cell had "NextString".
void closeRow(InterpreterState& s, const BlockRun& run) {
  if (!run.rowOpen) return;
  s.CursorX = 0;
  s.CursorY = wrappingAdd(s.CursorY, run.openHeight);
  s.PrinterCursorY = wrappingAdd(s.PrinterCursorY, run.openLayoutHeight);
}

// Runs the block's lines in a state of their own from the top of the block,
// loading their pictures and drawing nothing: its heights, and for a footer
// (which is not drawn where it stands) the one run a pass that draws nothing
// gives its lines, with their messages and a check's findings.
void measure(WalkContext& context, PageBlock& block, bool firstRun) {
  InterpreterState local = block.start;
  takePassFields(local, context.state);
  local.Surface = nullptr;
  NoMessages silence;
  const PassEnvironment environment{context.environment.files, context.environment.bitmaps,
                                    firstRun ? context.environment.messages : silence};
  WalkContext sub{local, context.hooks, environment, context.decoder, context.fileName};
  sub.reader = context.reader;
  sub.observer = firstRun ? context.observer : nullptr;
  const bool quiet = !firstRun && context.observer != nullptr;
  BlockRun run;
  run.loadPictures = !quiet;
  sub.blockRun = &run;
  for (const BlockLine& line : block.lines) runLine(sub, line, quiet);
  closeRow(local, run);
  block.height = local.CursorY;
  block.layoutHeight = laysOutAtPrinterScale(local) ? local.PrinterCursorY : local.CursorY;
  block.measuredPerInchY = local.PixelsPerInchY;
  block.measuredPrinterPerInchY = local.PrinterPixelsPerInchY;
}

// Draws a block in a state of its own with its top at y (and at layoutY at
// the scale pages are broken at); the pass's state and surface settings are
// as they were afterwards.
void repeat(WalkContext& context, const PageBlock& block, std::int32_t y, std::int32_t layoutY) {
  InterpreterState local = block.start;
  takePassFields(local, context.state);
  local.CursorY = y;
  local.PrinterCursorY = layoutY;
  Canvas* surface = local.Surface;
  CanvasSettings kept;
  if (surface) {
    kept = CanvasSettings::of(*surface);
    surface->setPenColour(block.startColours.penColour);
    surface->setFontColour(block.startColours.fontColour);
    surface->setBrushColour(block.startColours.brushColour);
    surface->setFontStyle(block.startColours.fontStyle);
  }
  NoMessages silence;
  WalkContext sub{local, context.hooks,
                  PassEnvironment{context.environment.files, context.environment.bitmaps, silence}, context.decoder,
                  context.fileName};
  sub.reader = context.reader;
  BlockRun run;
  run.output = true;
  sub.blockRun = &run;
  for (const BlockLine& line : block.lines) runLine(sub, line, false);
  if (surface) kept.applyTo(*surface);
}

// A header drawn where it stands, as any rows are: in the report's own
// state, whose settings its lines change for the rows after it.
void drawInPlace(WalkContext& context, const PageBlock& block) {
  const long lineNumber = context.lineNumber;
  const char* lineBegin = context.lineBegin;
  BlockRun run;
  run.output = true;
  context.blockRun = &run;
  try {
    for (const BlockLine& line : block.lines) runLine(context, line, false);
  } catch (...) {
    context.blockRun = nullptr;
    throw;
  }
  context.blockRun = nullptr;
  closeRow(context.state, run);
  // With a cell of its own the block leaves its last row ended; without one,
  // a row of the report that was open before it still is.
  if (context.recorder && run.cellOutput) context.recorder->rowClosed();
  context.lineNumber = lineNumber;
  context.lineBegin = lineBegin;
}

// The next page, its footer and header left to the caller.
bool nextPage(WalkContext& context) {
  InterpreterState& s = context.state;
  drawPageFooter(context);
  ++s.CurrentPage;
  s.CursorY = 0;
  s.PrinterCursorY = 0;
  if (context.recorder) context.recorder->pageBegun(s.CurrentPage);
  if (context.hooks.pageBreak(s) == PageBreakAction::StopWalk) {
    context.stopped = true;
    return false;
  }
  return true;
}

void drawPageHeader(WalkContext& context) {
  InterpreterState& s = context.state;
  const PageBlock& header = *s.PageHeader;
  if (context.hooks.drawsPages()) repeat(context, header, 0, 0);
  s.CursorY = header.height;
  if (laysOutAtPrinterScale(s)) s.PrinterCursorY = header.layoutHeight;
}

[[noreturn]] void noRoom(const WalkContext& context, std::int64_t header, std::int64_t footer) {
  const InterpreterState& s = context.state;
  throw ReportError(QStringLiteral("the page header (%1 mm) and page footer (%2 mm) leave no room for the report's "
                                   "rows on a printable area %3 mm high")
                        .arg(millimetres(header, s), millimetres(footer, s), millimetres(s.PageHeight, s)),
                    context.place(), Failure::NoRoom);
}

void beginBlock(WalkContext& context, BlockKind kind) {
  InterpreterState& s = context.state;
  std::unique_ptr<OpenBlock, OpenBlockDeleter> open(new OpenBlock);
  PageBlock& block = open->block;
  block.kind = kind;
  block.beginLine = context.lineNumber;
  block.start = s;
  InterpreterState& start = block.start;
  start.Surface = nullptr;
  start.PageHeader = nullptr;
  start.PageFooter = nullptr;
  start.FooterHeight = 0;
  start.CursorX = start.CursorY = start.PrinterCursorY = 0;
  start.CellWidth = start.CellHeight = start.PrinterCellHeight = 0;
  start.RowEnds = false;
  // Of the surface, a block's cells take only the colours, which a walk
  // never changes (its state keeps them), and the style, none after the
  // first cell's end.
  block.startColours = {s.SavedPenColor, s.SavedFontColor, s.SavedBrushColor, 0};
  if (s.Surface) {
    block.startColours.fontStyle = s.Surface->fontStyle();
  } else if (context.recorder) {
    block.startColours.fontStyle = context.recorder->surfaceSettings().fontStyle;
  }
  if (context.observer && kind == BlockKind::Header && s.CursorX != 0) {
    context.observer->blockNote(context, context.lineNumber, "block-in-row",
                                QStringLiteral("the row before the page header has no NextString: where the header "
                                               "stands, its first row goes on from that row's cells"));
  }
  context.openBlock = std::move(open);
}

void endBlock(WalkContext& context) {
  InterpreterState& s = context.state;
  auto block = std::make_shared<PageBlock>(std::move(context.openBlock->block));
  context.openBlock.reset();
  const bool header = block->kind == BlockKind::Header;
  if (block->lines.empty()) {  // an empty block removes its kind
    if (header) {
      s.PageHeader = nullptr;
    } else {
      s.PageFooter = nullptr;
      s.FooterHeight = 0;
    }
    return;
  }
  measure(context, *block, !header);
  const std::int64_t headerRows = header ? block->layoutHeight : headerHeight(s);
  const std::int64_t footerRows = header ? s.FooterHeight : block->layoutHeight;
  if (headerRows + footerRows >= s.PageHeight) {
    // A header's lines are told to a check where it stands, which it then
    // never reaches; a print meets their failures first.
    if (header && context.observer) {
      PageBlock told = *block;
      measure(context, told, true);
    }
    noRoom(context, headerRows, footerRows);
  }
  if (header) {
    // A header that does not fit whole where it stands begins the next page,
    // and is drawn there once, in place of the one before.
    const bool fits = layoutY(s) + block->layoutHeight <= std::int64_t{s.PageHeight} - s.FooterHeight;
    s.PageHeader = block;
    if (!fits && !nextPage(context)) return;
    drawInPlace(context, *block);
    return;
  }
  // The report's rows so far must end above the new footer, or the page ends
  // here with the footer before it and the new one holds from the next page.
  if (layoutY(s) > std::int64_t{s.PageHeight} - block->layoutHeight && !breakPage(context)) return;
  s.PageFooter = block;
  s.FooterHeight = block->layoutHeight;
}

[[noreturn]] void blockFailure(WalkContext& context, const QString& message) {
  throw ReportError(message, context.place(), Failure::PageBlock);
}

}  // namespace

bool blockCommand(WalkContext& context, std::string_view line) {
  if (line.size() != kBeginPageHeader.size() && line.size() != kEndPageHeader.size()) return false;
  if (line == kBeginPageHeader || line == kBeginPageFooter) {
    beginBlock(context, line == kBeginPageHeader ? BlockKind::Header : BlockKind::Footer);
    return true;
  }
  if (line == kEndPageHeader || line == kEndPageFooter) {
    if (context.observer) {
      const std::string_view begin = line == kEndPageHeader ? kBeginPageHeader : kBeginPageFooter;
      context.observer->blockNote(context, context.lineNumber, "block-end-alone",
                                  QStringLiteral("%1 without %2 before it does nothing")
                                      .arg(QLatin1StringView(line), QLatin1StringView(begin)));
    }
    return true;
  }
  return false;
}

void collectBlockLine(WalkContext& context, std::string_view line) {
  if (line.empty()) return;
  OpenBlock& open = *context.openBlock;
  const BlockKind kind = open.block.kind;
  if (line == endWord(kind)) {
    endBlock(context);
    return;
  }
  // A block with a line it cannot hold is dropped unrun: the print stops
  // at that line, before any of the block's lines were carried out, and a
  // check, which goes on, reports no failure of them either.
  const QString inside = QStringLiteral("the %1 begun at line %2").arg(blockName(kind)).arg(open.block.beginLine);
  QString failure;
  if (line == kBeginReport) {
    failure = QStringLiteral("BeginReport inside %1").arg(inside);
  } else if (line == kBeginPageHeader || line == kBeginPageFooter) {
    failure = QStringLiteral("%1 inside %2: a block cannot hold another").arg(QLatin1StringView(line), inside);
  } else if (line == kEndPageHeader || line == kEndPageFooter) {
    failure = QStringLiteral("%1 inside %2, which ends with %3")
                  .arg(QLatin1StringView(line), inside, QLatin1StringView(endWord(kind)));
  } else if ((open.block.bytes += line.size() + kLineOverhead) > kMaxBlockBytes) {
    failure = QStringLiteral("%1 is longer than %2 bytes").arg(inside).arg(kMaxBlockBytes);
  }
  if (!failure.isEmpty()) {
    context.openBlock.reset();
    blockFailure(context, failure);
  }
  open.block.lines.push_back(BlockLine{context.lineNumber, std::string(line)});
}

ReportError blockNotClosed(WalkContext& context, bool atEndReport) {
  const PageBlock& block = context.openBlock->block;
  const QString where = atEndReport ? QStringLiteral("before EndReport") : QStringLiteral("by the end of the script");
  ReportError error(QStringLiteral("the %1 begun at line %2 is not closed by %3 %4")
                        .arg(blockName(block.kind))
                        .arg(block.beginLine)
                        .arg(QLatin1StringView(endWord(block.kind)), where),
                    context.place(), Failure::PageBlock);
  context.openBlock.reset();
  return error;
}

bool breakPage(WalkContext& context) {
  if (!nextPage(context)) return false;
  if (context.state.PageHeader) drawPageHeader(context);
  return true;
}

void checkRoomForCell(const WalkContext& context) {
  const InterpreterState& s = context.state;
  const std::int64_t cell = laysOutAtPrinterScale(s) ? s.PrinterCellHeight : s.CellHeight;
  const std::int64_t room = std::int64_t{s.PageHeight} - headerHeight(s) - s.FooterHeight;
  if (cell <= room) return;
  throw ReportError(QStringLiteral("the cell is %1 mm high, more than the %2 mm a page has between its header and "
                                   "footer")
                        .arg(millimetres(cell, s), millimetres(room, s)),
                    context.place(), Failure::NoRoom);
}

void drawPageFooter(WalkContext& context) {
  const InterpreterState& s = context.state;
  if (!s.PageFooter || !context.hooks.drawsPages()) return;
  const PageBlock& footer = *s.PageFooter;
  // At the screen's scale the page ends where the printer's page ends, scaled.
  const std::int64_t bottom = laysOutAtPrinterScale(s)
                                  ? std::int64_t{s.PageHeight} * s.PixelsPerInchY / s.PrinterPixelsPerInchY
                                  : std::int64_t{s.PageHeight};
  repeat(context, footer, wrap32(bottom - footer.height), wrap32(std::int64_t{s.PageHeight} - footer.layoutHeight));
}

void measureBlocksForPass(WalkContext& context) {
  InterpreterState& s = context.state;
  for (std::shared_ptr<const PageBlock>* slot : {&s.PageHeader, &s.PageFooter}) {
    const PageBlock* block = slot->get();
    if (!block ||
        (block->measuredPerInchY == s.PixelsPerInchY && block->measuredPrinterPerInchY == s.PrinterPixelsPerInchY)) {
      continue;
    }
    auto measured = std::make_shared<PageBlock>(*block);
    measure(context, *measured, false);
    *slot = std::move(measured);
  }
}

QString withPageNumbers(WalkContext& context, QString text) {
  if (!text.contains(QLatin1Char('{'))) return text;
  InterpreterState& s = context.state;
  text.replace(QStringLiteral("{page}"), QString::number(s.CurrentPage));
  if (text.contains(QStringLiteral("{pages}"))) {
    const std::optional<int> pages = context.hooks.pageTotal(s);
    text.replace(QStringLiteral("{pages}"), pages ? QString::number(*pages) : QStringLiteral("?"));
  }
  return text;
}

}  // namespace cellprint
