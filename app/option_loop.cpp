#include "app/option_loop.h"

#include <QFile>
#include <QFileInfo>

namespace cellprint {

void deletePrintedScript(const QString& path) {
  const QFileInfo info(path);
  if (info.isSymLink() || info.isFile()) QFile::remove(path);
}

void readOriginalOptions(const std::vector<OriginalOption>& options, ScriptSource& script, LandscapeBox& box,
                         Printer& printer) {
  script.path.clear();
  for (const OriginalOption& option : options) {
    if (option.kind == OriginalOption::Kind::File) script.path = option.value;
    if (option.kind != OriginalOption::Kind::Orientation) continue;
    if (const auto orientation = orientationFromValue(option.value)) {
      box.setTicked(*orientation == Orientation::Landscape);
      printer.setOrientation(*orientation);
    }
  }
  if (box.ticked()) printer.setOrientation(Orientation::Landscape);
}

}  // namespace cellprint
