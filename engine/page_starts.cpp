#include "engine/page_starts.h"

#include <algorithm>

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

PageStartRecorder::PageStartRecorder(PageStarts& starts, const PageLayout& layout) : starts_(starts) {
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

void PageStartRecorder::cellBegun(const WalkContext& context) {
  if (!recording_ || !rowFresh_ || context.lineBegin == nullptr) return;
  const InterpreterState& s = context.state;
  if (!candidate_) candidate_.emplace();
  PageStart& c = *candidate_;
  c.offset = context.reader->offsetOf(context.lineBegin);
  c.lineNumber = context.lineNumber;
  c.utf8Bom = utf8Bom_;
  c.state = s;
  c.state.Surface = nullptr;
  c.layoutY = s.PrinterPixelsPerInchY > 0 ? s.PrinterCursorY : s.CursorY;
  c.surface = s.Surface ? CanvasSettings::of(*s.Surface) : CanvasSettings{};
}

void PageStartRecorder::pageBegun(int page) {
  if (!recording_ || !candidate_) return;
  std::vector<PageStart>& starts = starts_.starts_;
  if ((page - 2) % starts_.stride_ != 0) return;
  if (starts.size() == PageStarts::kMaxStarts) {
    // Keep every other start and record half as often from now on.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < starts.size(); i += 2) starts[kept++] = std::move(starts[i]);
    starts.resize(kept);
    starts_.stride_ *= 2;
    if ((page - 2) % starts_.stride_ != 0) return;
  }
  candidate_->page = page;
  starts.push_back(std::move(*candidate_));
  candidate_.reset();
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
