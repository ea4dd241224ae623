#include "app/option_loop.h"

#include <QFile>
#include <QFileInfo>

namespace cellprint {

void deletePrintedScript(const QString& path) {
  const QFileInfo info(path);
  if (info.isSymLink() || info.isFile()) QFile::remove(path);
}

OriginalOptions readOriginalOptions(const CommandLine& line, QString& reportFileName, LandscapeBox& box,
                                    Printer& printer) {
  OriginalOptions options;
  reportFileName.clear();
  for (const OriginalOption& option : line.originals) {
    switch (option.kind) {
      case OriginalOption::Kind::File:
        reportFileName = option.value;
        break;
      case OriginalOption::Kind::Orientation:
        if (option.value == QLatin1String("L") || option.value == QLatin1String("l")) {
          box.setTicked(true);
          printer.setOrientation(Orientation::Landscape);
        }
        if (option.value == QLatin1String("P") || option.value == QLatin1String("p")) {
          box.setTicked(false);
          printer.setOrientation(Orientation::Portrait);
        }
        break;
      case OriginalOption::Kind::Delete:
        options.deleteRequested = true;
        break;
      case OriginalOption::Kind::Print:
        options.printRequested = true;
        break;
    }
  }
  if (box.ticked()) printer.setOrientation(Orientation::Landscape);
  return options;
}

}  // namespace cellprint
