/*
 * Walks a report on a second thread and hands over the page starts it found. The walk fills the
 * starts, pictures, messages and failure flags without a lock, so they may be read only after
 * finish() has joined the thread; the fonts alone pass earlier, under fontsMutex_. Call finish()
 * at most once: it joins unconditionally, while the destructor joins only if that has not happened
 * yet.
 */
#include "app/walk_ahead.h"

#include <algorithm>

#include "passes/report.h"
#include "surface/report_error.h"

namespace cellprint {
namespace {

// Past these the preview walks from the top rather than keep more.
constexpr qsizetype kMaxNotedPictures = 1024;
constexpr std::size_t kMaxKeptMessages = 1024;
// The first cells whose fonts are made ready, and at most how many fonts.
constexpr int kFirstCells = 256;
constexpr std::size_t kMaxFirstFonts = 8;

// What the walk gets for a picture it does not load: drawn nowhere.
class UnloadedPicture final : public Bitmap {
 public:
  explicit UnloadedPicture(bool transparent) : transparent_(transparent) {}
  int width() const override { return 0; }
  int height() const override { return 0; }
  bool transparent() const override { return transparent_; }

 private:
  bool transparent_;
};

}  // namespace

class WalkAhead::NotedPictures final : public BitmapLoader {
 public:
  NotedPictures(QSet<std::pair<QString, bool>>& pictures, bool& tooMuch) : pictures_(pictures), tooMuch_(tooMuch) {}
  std::unique_ptr<Bitmap> loadBitmap(const QString& path, bool transparent) override {
    std::pair<QString, bool> picture(path, transparent);
    // Repeats cost nothing against the limit: 1024 distinct pictures fit, and the next new one
    // sets the flag that makes finish() return null.
    if (!pictures_.contains(picture)) {
      if (pictures_.size() == kMaxNotedPictures) {
        tooMuch_ = true;
      } else {
        pictures_.insert(std::move(picture));
      }
    }
    return std::make_unique<UnloadedPicture>(transparent);
  }

 private:
  QSet<std::pair<QString, bool>>& pictures_;
  bool& tooMuch_;
};

class WalkAhead::KeptMessages final : public MessageSink {
 public:
  KeptMessages(std::vector<std::pair<QString, Place>>& messages, bool& tooMuch)
      : messages_(messages), tooMuch_(tooMuch) {}
  void showMessage(const QString& text, const Place& place) override {
    if (messages_.size() == kMaxKeptMessages) {
      tooMuch_ = true;
    } else {
      messages_.emplace_back(text, place);
    }
  }

 private:
  std::vector<std::pair<QString, Place>>& messages_;
  bool& tooMuch_;
};

// Collects up to eight distinct fonts and publishes them once, at the 256th cell or when
// destroyed, whichever comes first.
class WalkAhead::FontsOfFirstCells final : public CellWatcher {
 public:
  explicit FontsOfFirstCells(WalkAhead& walk) : walk_(walk) {}
  // Tells of the fonts found so far when the walk ends before the cells.
  ~FontsOfFirstCells() override { publish(); }

  bool cellLaidOut(const InterpreterState& state) override {
    const Font font{state.FontName, state.TextSize, state.FontStyleCode};
    if (fonts_.size() < kMaxFirstFonts && std::find(fonts_.begin(), fonts_.end(), font) == fonts_.end()) {
      fonts_.push_back(font);
    }
    if (++cells_ < kFirstCells) return true;
    publish();
    return false;
  }

 private:
  void publish() {
    const std::lock_guard lock(walk_.fontsMutex_);
    // The destructor publishes again after a full count; by then fonts_ has been moved from, so
    // the second call must not replace the result.
    if (walk_.fontsKnown_) return;
    walk_.fonts_ = std::move(fonts_);
    walk_.fontsKnown_ = true;
    walk_.fontsSeen_.notify_all();
  }

  WalkAhead& walk_;
  std::vector<Font> fonts_;
  int cells_ = 0;
};

// The thread starts in the initialiser list, so thread_ must stay the last member: the others are
// then constructed before the walk uses them. The script is captured by value, but the printer and
// files by reference, so these must outlive the walk.
WalkAhead::WalkAhead(int page, const ScriptSource& script, Printer& printer, FileSystem& files)
    : thread_([this, page, script, &printer, &files] { walk(page, script, printer, files); }) {}

WalkAhead::~WalkAhead() {
  if (thread_.joinable()) thread_.join();
}

void WalkAhead::walk(int page, const ScriptSource& script, Printer& printer, FileSystem& files) {
  NotedPictures pictures(pictures_, tooMuch_);
  KeptMessages messages(messages_, tooMuch_);
  // Lives outside the try block, so its destructor publishes even after a failed walk; otherwise
  // firstFonts() would wait forever.
  FontsOfFirstCells fonts(*this);
  // An exception leaving the thread's function would terminate the process, so every failure
  // becomes a flag for finish().
  try {
    Report ahead(script, printer, PassEnvironment{files, pictures, messages}, scratch_);
    ahead.countTo(page, &fonts);
    starts_ = std::move(ahead.pageStarts());
  } catch (...) {
    // The preview's own walk from the top meets the same failure and says what it is.
    failed_ = true;
  }
}

std::vector<WalkAhead::Font> WalkAhead::firstFonts() {
  std::unique_lock lock(fontsMutex_);
  // The predicate lets a caller arriving after publication return at once, and guards against
  // spurious wakeups.
  fontsSeen_.wait(lock, [this] { return fontsKnown_; });
  return fonts_;
}

PageStarts* WalkAhead::finish(PassEnvironment environment) {
  thread_.join();
  const PageStart* resume = starts_.last();
  if (failed_ || tooMuch_ || resume == nullptr) return nullptr;
  try {
    // The loaded bitmaps are dropped here; what counts is whether loading throws. This comes
    // before the messages, so a failure returns null with none of them shown.
    for (const auto& [path, transparent] : pictures_) environment.bitmaps.loadBitmap(path, transparent);
  } catch (const ReportError&) {
    return nullptr;
  }
  resumeLine_ = resume->lineNumber;
  for (const auto& [text, place] : messages_) {
    if (!place.empty() && place.line < resumeLine_) environment.messages.showMessage(text, place);
  }
  return &starts_;
}

}  // namespace cellprint
