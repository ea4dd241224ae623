// cellprint: prints reports described in a report script.
#include <QStringList>
#include <cstring>

#include "app/command_line_run.h"
#include "surface/native_path.h"

int main(int argc, char* argv[]) {
  // Arguments are bytes whatever the locale: file names that are no UTF-8
  // keep each such byte, to be given back when the file is opened.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) {
    arguments << cellprint::pathFromNative(QByteArrayView(argv[i], static_cast<qsizetype>(std::strlen(argv[i]))));
  }
  return cellprint::exitCode(cellprint::runFromCommandLine(argc, argv, arguments));
}
