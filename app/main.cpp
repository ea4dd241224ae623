// cellprint: prints reports described in a report script.
#include <QStringList>

#include "app/command_line_run.h"

int main(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return cellprint::exitCode(cellprint::runFromCommandLine(argc, argv, arguments));
}
