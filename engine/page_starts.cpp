#include "engine/page_starts.h"

#include <algorithm>

#include "engine/page_blocks.h"
#include "engine/script_reader.h"
#include "engine/walk_context.h"

namespace cellprint {

const PageStart* PageStarts::startFor(int page, const ScriptSource& script, const std::optional<FileStamp>& stamp,
                                      const PageLayout& layout) const {
  if (!complete_ || !stamp || *stamp != stamp_ || script.path != script_.path || script.encoding != script_.encoding ||
      layout != layout_) {
    return nullptr;
  }
  // The last start whose page is not after the one asked for.
  const auto after =
      std::upper_bound(starts_.begin(), starts_.end(), page, [](int p, const PageStart& s) { return p < s.page; });
  return after == starts_.begin() ? nullptr : &*(after - 1);
}

void PageStarts::clear() {
  complete_ = false;
  starts_.clear();
  starts_.shrink_to_fit();
  stride_ = 1;
}

PageStartRecorder::PageStartRecorder(PageStarts& starts, const PageLayout& layout, int onlyForPage)
    : starts_(starts), lastOnly_(onlyForPage > 0), recordFrom_(std::max(1, onlyForPage - 1)), surface_(layout.start) {
  starts_.clear();
  starts_.layout_ = layout;
}

PageStartRecorder::~PageStartRecorder() {
  if (!starts_.complete_) starts_.clear();
}

void PageStartRecorder::walkBegun(const ScriptSource& script, const std::optional<FileStamp>& stamp, bool utf8Bom) {
  // A source that is no file cannot be told apart from a changed one later.
  recording_ = stamp.has_value();
  if (!recording_) return;
  starts_.script_ = script;
  starts_.stamp_ = *stamp;
  utf8Bom_ = utf8Bom;
}

namespace {

// A name copied only when it changed: copying a QString touches the count of
// its shared text, which costs more than copying the rest of the state, and
// the names seldom change from row to row.
void keepName(QString& kept, const QString& name) {
  if (!kept.isSharedWith(name)) kept = name;
}

// kept = s, without touching the names' counts where they are already shared:
// the names of both are moved aside (moving a QString touches no count) for
// the copy of everything else, and put back.
void keepState(InterpreterState& kept, InterpreterState& s) {
  QString fontName = std::move(kept.FontName);
  QString globalFontName = std::move(kept.GlobalFontName);
  QString imageFileName = std::move(kept.ImageFileName);
  {
    QString sFontName = std::move(s.FontName);
    QString sGlobalFontName = std::move(s.GlobalFontName);
    QString sImageFileName = std::move(s.ImageFileName);
    kept = s;
    s.FontName = std::move(sFontName);
    s.GlobalFontName = std::move(sGlobalFontName);
    s.ImageFileName = std::move(sImageFileName);
  }
  kept.FontName = std::move(fontName);
  kept.GlobalFontName = std::move(globalFontName);
  kept.ImageFileName = std::move(imageFileName);
  keepName(kept.FontName, s.FontName);
  keepName(kept.GlobalFontName, s.GlobalFontName);
  keepName(kept.ImageFileName, s.ImageFileName);
}

void keepSettings(CanvasSettings& kept, const CanvasSettings& settings) {
  QString fontName = std::move(kept.fontName);
  kept = CanvasSettings{settings.fontSize, QString(),          settings.fontColour, settings.fontStyle,
                        settings.penWidth, settings.penColour, settings.brushColour};
  kept.fontName = std::move(fontName);
  keepName(kept.fontName, settings.fontName);
}

}  // namespace

// The row that a page's break moves to that page began on the page before:
// its "BeginCell" and the cells' ends before it are the ones followed.
void PageStartRecorder::keepCandidate(const WalkContext& context) {
  if (!recording_ || !rowFresh_ || context.lineBegin == nullptr) return;
  InterpreterState& s = context.state;
  PageStart& c = candidate_;
  c.offset = context.reader->offsetOf(context.lineBegin);
  c.lineNumber = context.lineNumber;
  c.utf8Bom = utf8Bom_;
  keepState(c.state, s);
  c.state.Surface = nullptr;
  c.layoutY = s.PrinterPixelsPerInchY > 0 ? s.PrinterCursorY : s.CursorY;
  keepSettings(c.surface, surface_);
  candidateFound_ = true;
}

// A cell's end leaves the global sizes and font name and the colours saved at
// "BeginCell" on the surface, and no style. The colours saved are those the
// surface held, which only cells' ends set: they never change in a walk.
void PageStartRecorder::followSurface(const InterpreterState& s) {
  surface_.fontSize = s.GlobalTextSize;
  keepName(surface_.fontName, s.GlobalFontName);
  surface_.fontColour = s.SavedFontColor;
  surface_.fontStyle = 0;
  surface_.penWidth = s.GlobalPenWidth;
  surface_.penColour = s.SavedPenColor;
  surface_.brushColour = s.SavedBrushColor;
}

void PageStartRecorder::pageBegun(int page) {
  if (!recording_ || !candidateFound_) return;
  candidateFound_ = false;
  std::vector<PageStart>& starts = starts_.starts_;
  if (lastOnly_) {
    // The start it replaces keeps its storage for the next row's.
    if (starts.empty()) starts.emplace_back();
    std::swap(starts.back(), candidate_);
    starts.back().page = page;
    return;
  }
  if ((page - 2) % starts_.stride_ != 0) return;
  if (starts.size() == PageStarts::kMaxStarts) {
    // Keep every other start and record half as often from now on.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < starts.size(); i += 2) starts[kept++] = std::move(starts[i]);
    starts.resize(kept);
    starts_.stride_ *= 2;
    if ((page - 2) % starts_.stride_ != 0) return;
  }
  if (!keepBlocksOf(candidate_.state)) return;
  candidate_.page = page;
  starts.push_back(candidate_);
}

// Counts the headers and footers a start to be kept holds that the start
// before it does not share; false, and no starts at all, past the limit.
bool PageStartRecorder::keepBlocksOf(const InterpreterState& state) {
  const InterpreterState* before = starts_.starts_.empty() ? nullptr : &starts_.starts_.back().state;
  if (state.PageHeader && (!before || before->PageHeader != state.PageHeader)) blockBytes_ += state.PageHeader->bytes;
  if (state.PageFooter && (!before || before->PageFooter != state.PageFooter)) blockBytes_ += state.PageFooter->bytes;
  if (blockBytes_ <= kMaxBlockBytesKept) return true;
  recording_ = false;
  starts_.starts_.clear();
  return false;
}

void PageStartRecorder::walkEnded(const std::optional<FileStamp>& stamp) {
  starts_.complete_ = recording_ && stamp && *stamp == starts_.stamp_;
}

void resumeState(InterpreterState& state, const PageStart& start) {
  InterpreterState resumed = start.state;
  resumed.Surface = state.Surface;
  resumed.PixelsPerInchX = state.PixelsPerInchX;
  resumed.PixelsPerInchY = state.PixelsPerInchY;
  resumed.PageHeight = state.PageHeight;
  resumed.PrinterPixelsPerInchY = state.PrinterPixelsPerInchY;
  resumed.CursorX = 0;
  resumed.CellWidth = 0;
  resumed.CellHeight = 0;
  resumed.PrinterCellHeight = 0;
  if (resumed.PrinterPixelsPerInchY > 0) {
    resumed.PrinterCursorY = start.layoutY;
    resumed.CursorY = 0;
  } else {
    resumed.CursorY = start.layoutY;
    resumed.PrinterCursorY = 0;
  }
  state = std::move(resumed);
}

}  // namespace cellprint
