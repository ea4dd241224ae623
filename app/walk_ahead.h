#pragma once

#include <QSet>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/interpreter_state.h"
#include "engine/page_starts.h"
#include "engine/script_source.h"
#include "qt/qt_canvas.h"
#include "surface/pass_environment.h"
#include "surface/printer.h"

namespace cellprint {

// The pages before the one a preview shows, walked without drawing on a
// second thread, so Qt's platform can start meanwhile: the walk finds the
// page starts up to that page, and the preview then draws from the last one.
//
// The walk loads no picture and shows no message while Qt may still be
// starting: it notes the pictures it would load and keeps its messages. Once
// it is finished those pictures are loaded for real and the messages of the
// lines the preview will not walk again are shown. Where that cannot stand
// in for the walk (it failed, a picture does not load, it noted too much),
// the preview walks from the top as it always can, and says what it says.
class WalkAhead {
 public:
  // Starts the walk; the printer and the files are the thread's until finish().
  WalkAhead(int page, const ScriptSource& script, Printer& printer, FileSystem& files);
  ~WalkAhead();
  WalkAhead(const WalkAhead&) = delete;
  WalkAhead& operator=(const WalkAhead&) = delete;

  // Waits for the walk. The page starts it found when they can stand in for
  // the walk, after loading its pictures with the environment's loader and
  // showing its messages there; none when the preview must walk from the top.
  PageStarts* finish(PassEnvironment environment);

  // The line the preview's walk begins at: the messages of the lines before
  // it have been shown. 0 when finish() gave no starts.
  long resumeLine() const { return resumeLine_; }

  // A font a cell is drawn with.
  struct Font {
    QString name;
    int points = 0;
    int styleCode = kStyleCodeNone;  // the FontStyleCode of the script
    bool operator==(const Font&) const = default;
  };
  // The fonts of the report's first cells, once the walk has laid them out:
  // a page is likely to be drawn with them, so they can be made ready while
  // the walk goes on.
  std::vector<Font> firstFonts();

 private:
  class NotedPictures;
  class KeptMessages;
  class FontsOfFirstCells;

  void walk(int page, const ScriptSource& script, Printer& printer, FileSystem& files);

  // The walk's scratch canvas, made here and not on the walk's thread: the
  // walk draws nothing, so nothing is laid out on it.
  ScratchCanvas scratch_;
  PageStarts starts_;
  QSet<std::pair<QString, bool>> pictures_;  // path and transparency
  std::vector<std::pair<QString, Place>> messages_;
  bool tooMuch_ = false;
  bool failed_ = false;
  long resumeLine_ = 0;
  std::mutex fontsMutex_;
  std::condition_variable fontsSeen_;
  std::vector<Font> fonts_;
  bool fontsKnown_ = false;
  std::thread thread_;
};

// Passes on the messages of lines from a given one on (and those of no line).
class MessagesFromLine final : public MessageSink {
 public:
  MessagesFromLine(MessageSink& next, long firstLine) : next_(next), firstLine_(firstLine) {}
  void showMessage(const QString& text, const Place& place) override {
    if (place.empty() || place.line >= firstLine_) next_.showMessage(text, place);
  }

 private:
  MessageSink& next_;
  long firstLine_;
};

}  // namespace cellprint
