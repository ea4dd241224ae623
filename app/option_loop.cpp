/*
 * Applies the short options in their order. With "-f a", a landscape "-o" and "-f b" on a clear
 * box, the box's command runs while the path is a, though b is the path left at the end.
 */
#include "app/option_loop.h"

#include <QFile>
#include <QFileInfo>

namespace cellprint {

void deletePrintedScript(const QString& path) {
  const QFileInfo info(path);
  if (info.isSymLink() || info.isFile()) QFile::remove(path);
}

void readShortOptions(const std::vector<ShortOption>& options, ScriptSource& script, LandscapeBox& box,
                      Printer& printer) {
  script.path.clear();
  for (const ShortOption& option : options) {
    if (option.kind == ShortOption::Kind::File) script.path = option.value;
    if (option.kind != ShortOption::Kind::Orientation) continue;
    if (const auto orientation = orientationFromValue(option.value)) {
      box.setTicked(*orientation == Orientation::Landscape);
      printer.setOrientation(*orientation);
    }
  }
  // A box ticked before the loop gives landscape here even when no "-o" was read.
  if (box.ticked()) printer.setOrientation(Orientation::Landscape);
}

}  // namespace cellprint
