#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/interpreter_state.h"
#include "engine/script_source.h"
#include "surface/byte_source.h"
#include "surface/canvas_settings.h"
#include "surface/printer.h"

namespace cellprint {

struct WalkContext;

// What the page breaks of a walk depend on besides the script: the printer's
// page, resolution and orientation, and the settings of the canvas the walk
// starts from (cells take their first font, pen and colours from it).
struct PageLayout {
  int pixelsPerInchX = 0;
  int pixelsPerInchY = 0;
  int pageWidth = 0;
  int pageHeight = 0;
  Orientation orientation = Orientation::Portrait;
  CanvasSettings start;

  bool operator==(const PageLayout&) const = default;
  static PageLayout of(const Printer& printer, const CanvasSettings& start) {
    return PageLayout{printer.pixelsPerInchX(), printer.pixelsPerInchY(), printer.pageWidth(),
                      printer.pageHeight(),     printer.orientation(),    start};
  }
};

// A place a walk can start from instead of the first line: just after a
// "BeginCell" line that begins a row (no cell of the row is out yet, so
// CursorX is 0 at every scale), with the state the walk had there.
struct PageStart {
  int page = 0;              // the page whose break came after this place
  std::uint64_t offset = 0;  // the first byte of the "BeginCell" line
  long lineNumber = 0;       // the number of that line
  bool utf8Bom = false;      // the script began with a UTF-8 byte-order mark
  InterpreterState state;    // just after the line, without a surface
  std::int32_t layoutY = 0;  // the row's top at the printer's scale
  CanvasSettings surface;    // the settings of the walk's surface then
};

// Where the pages of one version of a script begin, for one layout: the
// window finds them while it counts, so a preview or a one-page print can
// start near its page instead of walking every page before it.
class PageStarts {
 public:
  static constexpr std::size_t kMaxStarts = 8192;

  // The start to walk from for the page: the last one before its beginning.
  // Nothing when the script, its version or the layout is not the one the
  // starts were found for, or when the page is the first.
  const PageStart* startFor(int page, const ScriptSource& script, const std::optional<FileStamp>& stamp,
                            const PageLayout& layout) const;
  std::size_t size() const { return starts_.size(); }
  // The start found last, which is the one for every page after it.
  const PageStart* last() const { return starts_.empty() ? nullptr : &starts_.back(); }
  void clear();

 private:
  friend class PageStartRecorder;

  bool complete_ = false;
  ScriptSource script_;
  FileStamp stamp_;
  PageLayout layout_;
  std::vector<PageStart> starts_;
  // Beyond kMaxStarts pages only every stride-th page's start is kept, so
  // memory stays bounded and a page is never more than stride pages away.
  int stride_ = 1;
};

// Finds the page starts during a walk from the top of a script. The walk
// tells it of each cell and page break; the index is complete only when the
// walk ended normally and the file is still the one it began with.
class PageStartRecorder {
 public:
  // Given a page, only the start a pass that shows or prints that page
  // begins at is kept, from the page before it, which costs next to nothing
  // on the pages before; the walk is to end as that page begins.
  PageStartRecorder(PageStarts& starts, const PageLayout& layout, int onlyForPage = 0);
  // A walk that did not end normally leaves no starts behind.
  ~PageStartRecorder();
  PageStartRecorder(const PageStartRecorder&) = delete;
  PageStartRecorder& operator=(const PageStartRecorder&) = delete;

  void walkBegun(const ScriptSource& script, const std::optional<FileStamp>& stamp, bool utf8Bom);
  // At every "BeginCell", after its work; the state is the context's.
  void cellBegun(const WalkContext& context, const InterpreterState& state) {
    if (state.CurrentPage >= recordFrom_) keepCandidate(context);
  }
  // Just before the cell's end resets the settings.
  void cellEnded(const InterpreterState& state) {
    rowFresh_ = state.RowEnds;
    if (state.CurrentPage >= recordFrom_) followSurface(state);
  }
  // A page header's end closed the row it was drawn in.
  void rowClosed() { rowFresh_ = true; }
  void pageBegun(int page);
  void walkEnded(const std::optional<FileStamp>& stamp);
  // What a drawing pass's surface would hold now.
  const CanvasSettings& surfaceSettings() const { return surface_; }

  // The page headers and footers the starts may hold, in bytes of their
  // lines: past it no starts are kept, and passes walk from the top.
  static constexpr std::size_t kMaxBlockBytesKept = 32u << 20;

 private:
  void keepCandidate(const WalkContext& context);
  bool keepBlocksOf(const InterpreterState& state);
  void followSurface(const InterpreterState& state);

  PageStarts& starts_;
  bool recording_ = false;
  bool utf8Bom_ = false;
  bool rowFresh_ = true;  // no cell of the current row is out yet
  bool lastOnly_ = false;
  std::size_t blockBytes_ = 0;  // of the headers and footers the starts hold
  int recordFrom_ = 1;          // the first page whose rows and cells are followed
  // The start of the row being walked, kept in one place from row to row.
  PageStart candidate_;
  bool candidateFound_ = false;
  // What a drawing pass's surface holds now: the layout's start settings
  // until a cell's end sets them.
  CanvasSettings surface_;
};

// Puts a state saved at a page start into the state a pass set up, keeping
// the pass's surface, resolutions and page height: the row begins at x 0 with
// no cell size yet, its top at the layout's y at the printer's scale. At the
// screen's scale that row is still on a page before the one shown, so its
// screen y is never drawn with and starts at 0.
void resumeState(InterpreterState& state, const PageStart& start);

}  // namespace cellprint
