#include "engine/report_walk.h"

#include "engine/keywords.h"
#include "engine/line_text.h"
#include "engine/page_blocks.h"
#include "engine/script_decoder.h"
#include "engine/script_reader.h"
#include "engine/str_to_int.h"
#include "engine/walk_context.h"
#include "surface/report_error.h"

namespace cellprint {
namespace {

// A line longer than the reader keeps arrives without its leading blanks and
// cut at the limit. When only blanks follow the cut, trimming drops them and
// the line is used as it is. Otherwise a command whose value was cut is
// refused, and a long line that is no command is passed over like every
// other line that is no command.
bool prepareOverlong(WalkContext& context, const ScriptLine& line, std::size_t limit, std::string_view& text) {
  if (line.tailBlank) {
    text = line.text;
    return true;
  }
  if (context.state.ReportBegun > 0 && !findKeyword(line.text).empty()) {
    throw ReportError(QStringLiteral("line is longer than %1 bytes, too long for a command").arg(limit),
                      context.place(), Failure::LineTooLong);
  }
  return false;
}

// One line of the script, trimmed here; false when the walk stops at it.
inline bool walkLine(WalkContext& context, std::string_view text) {
  text = trimLine(text);
  if (text == kEndReport) {
    if (context.openBlock) [[unlikely]]
      throw blockNotClosed(context, true);
    return false;
  }
  if (context.openBlock) [[unlikely]] {
    collectBlockLine(context, text);
    return !context.stopped;
  }
  InterpreterState& state = context.state;
  if (text == kBeginReport) {
    ++state.ReportBegun;
    context.hooks.reportBegin(state);
  } else if (state.ReportBegun > 0) {
    if (!dispatchCommand(context, text)) [[unlikely]]
      blockCommand(context, text);
  }
  return !context.stopped;
}

// A line of a walk with an observer, which sees every line: the failure of
// its command, a line that is no command, a line outside the report. The
// walk goes on after a failure and after "EndReport"; false when a pass's
// hook stopped it.
bool observeLine(WalkContext& context, std::string_view text, const ScriptLine* overlong, std::size_t limit,
                 bool& ended) {
  WalkObserver& observer = *context.observer;
  InterpreterState& state = context.state;
  try {
    // After "EndReport" nothing fails: the print never reads that far.
    if (overlong && !ended && !prepareOverlong(context, *overlong, limit, text)) {
      if (state.ReportBegun > 0) observer.notACommand(context, trimLine(text));
      return true;
    }
    text = trimLine(text);
    if (ended) {
      if (!text.empty()) observer.outsideReport(context, text, true);
    } else if (text == kEndReport) {
      ended = true;
      if (context.openBlock) throw blockNotClosed(context, true);
    } else if (context.openBlock) {
      collectBlockLine(context, text);
    } else if (text == kBeginReport) {
      ++state.ReportBegun;
      context.hooks.reportBegin(state);
    } else if (state.ReportBegun > 0) {
      if (!dispatchObservedCommand(context, text) && !blockCommand(context, text) && !text.empty()) {
        observer.notACommand(context, text);
      }
    } else if (!text.empty()) {
      observer.outsideReport(context, text, false);
    }
  } catch (ReportError& error) {
    if (error.place().empty() && error.failure() != Failure::Output) error.setPlace(context.place());
    observer.lineFailed(context, error);
  }
  return !context.stopped;
}

// Walks the lines until the walk stops; Observed walks them with the observer.
template <bool Observed>
void walkLines(ScriptReader& reader, WalkContext& context) {
  ScriptLine line;
  [[maybe_unused]] bool ended = false;
  for (;;) {
    // Most lines come many at a time; the others one by one.
    const std::span<const std::string_view> lines = reader.nextLines();
    if (!lines.empty()) {
      long number = reader.lineNumber() - static_cast<long>(lines.size());
      for (std::string_view text : lines) {
        context.lineNumber = ++number;
        context.lineBegin = text.data();
        if constexpr (Observed) {
          if (!observeLine(context, text, nullptr, 0, ended)) return;
        } else {
          if (!walkLine(context, text)) return;
        }
      }
      continue;
    }
    if (!reader.next(line)) return;
    context.lineNumber = line.number;
    context.lineBegin = line.overlong ? nullptr : line.text.data();
    std::string_view text = line.text;
    if constexpr (Observed) {
      if (!observeLine(context, text, line.overlong ? &line : nullptr, reader.maxLineBytes(), ended)) return;
    } else {
      if (line.overlong && !prepareOverlong(context, line, reader.maxLineBytes(), text)) continue;
      if (!walkLine(context, text)) return;
    }
  }
}

// Kept out of integerValue, so that the usual way through it stays a leaf.
[[gnu::noinline]] std::int32_t integerValueAnyForm(WalkContext& context, std::string_view value) {
  if (auto number = strToIntAnyForm(value)) return *number;
  throw ReportError(QStringLiteral("'%1' is not a valid integer value").arg(context.decoder.decode(value)),
                    context.place(), Failure::BadInteger);
}

}  // namespace

void setStartingSettings(InterpreterState& s, const CanvasSettings& settings) {
  s.TextSize = s.GlobalTextSize = settings.fontSize;
  s.PenWidth = s.GlobalPenWidth = settings.penWidth;
  s.FontName = s.GlobalFontName = settings.fontName;
  s.CellPenColor = s.SavedPenColor = settings.penColour;
  s.CellFontColor = s.SavedFontColor = settings.fontColour;
  s.CellBrushColor = s.SavedBrushColor = settings.brushColour;
}

std::int32_t integerValue(WalkContext& context, std::string_view value) {
  if (auto number = shortDecimal(value)) [[likely]]
    return *number;
  return integerValueAnyForm(context, value);
}

void runWalk(const ScriptSource& script, InterpreterState& state, PassHooks& hooks, PassEnvironment environment) {
  runWalkOver(environment.files.openScript(script.path), script, state, hooks, environment);
}

namespace {

// Reads the page start's own "BeginCell" line, whose work is in the saved
// state, and puts that state and its surface settings in place.
void resumeAt(ScriptReader& reader, const PageStart& start, InterpreterState& state) {
  ScriptLine line;
  if (!reader.next(line) || line.overlong || findKeyword(trimLine(line.text)) != "BeginCell") throw StalePageStart{};
  resumeState(state, start);
  if (state.Surface) start.surface.applyTo(*state.Surface);
}

// The end of a walk that was not stopped: a block still open fails, and the
// last page gets its footer.
void finishReport(WalkContext& context) {
  if (context.openBlock) {
    ReportError error = blockNotClosed(context, false);
    if (!context.observer) throw error;
    context.observer->lineFailed(context, error);
  }
  if (!context.stopped && context.state.ReportBegun > 0) drawPageFooter(context);
}

}  // namespace

void runWalkOver(std::unique_ptr<ByteSource> source, const ScriptSource& script, InterpreterState& state,
                 PassHooks& hooks, PassEnvironment environment, const WalkPlan& plan) {
  const ReadStart startAt = plan.from ? ReadStart{plan.from->offset, plan.from->lineNumber} : ReadStart{};
  ScriptReader reader(std::move(source), ScriptReader::kDefaultMaxLineBytes, startAt);
  const bool utf8 = plan.from ? plan.from->utf8Bom : reader.hadUtf8Bom();
  ScriptDecoder decoder(utf8 ? QByteArray("UTF-8") : script.encoding);
  if (plan.from) {
    resumeAt(reader, *plan.from, state);
  } else {
    if (state.Surface) setStartingSettings(state, CanvasSettings::of(*state.Surface));
  }
  WalkContext context{state, hooks, environment, decoder, script.path};
  context.reader = &reader;
  context.recorder = plan.recorder;
  context.observer = plan.observer;
  if (plan.recorder) plan.recorder->walkBegun(script, reader.source().stamp(), reader.hadUtf8Bom());
  try {
    // A page start found by a pass at other resolutions holds heights of its own.
    if (plan.from) measureBlocksForPass(context);
    if (plan.observer) {
      walkLines<true>(reader, context);
    } else {
      walkLines<false>(reader, context);
    }
    finishReport(context);
  } catch (ReportError& error) {
    // Failures of the platform (a bitmap that does not load) belong to the
    // line too; those of the printer or output file belong to no line.
    if (error.place().empty() && context.lineNumber > 0 && error.failure() != Failure::Output) {
      error.setPlace(context.place());
    }
    throw;
  }
  if (plan.recorder) plan.recorder->walkEnded(reader.source().stamp());
  hooks.passEnd(state);
}

}  // namespace cellprint
