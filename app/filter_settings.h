#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace cellprint {

// What the print server's administrator allows scripts printed through the
// server's filter, from its settings file: the folders pictures may come
// from, and the most pages, seconds, memory and PDF one job may take.
struct FilterSettings {
  static constexpr int kDefaultMaxPages = 10000;
  static constexpr int kDefaultMaxSeconds = 300;
  static constexpr int kDefaultMaxMemory = 512;           // MiB
  static constexpr int kDefaultMaxOutputMegabytes = 200;  // MB of PDF

  QStringList pictureFolders;     // absolute, in the order given
  QList<int> pictureFolderLines;  // the settings line of each
  int maxPages = kDefaultMaxPages;
  int maxSeconds = kDefaultMaxSeconds;
  int maxMemory = kDefaultMaxMemory;
  int maxOutputMegabytes = kDefaultMaxOutputMegabytes;
};

// The settings file the filter reads: the one compiled in (in the system's
// configuration folder), unless the print server's environment names
// another in CELLPRINT_FILTER_CONF.
QString filterSettingsPath();

struct FilterSettingsRead {
  FilterSettings settings;
  // "PATH:LINE: why" for a line that is not understood; empty when all is well.
  QString error;
};

// Reads "PictureFolder /path" (may repeat), "MaxPages N", "MaxSeconds N",
// "MaxMemory N" and "MaxOutputMegabytes N", one a line; "#" begins a
// comment. A file that does not exist gives the defaults and no picture
// folder; one that cannot be read, that is no regular file (a named pipe
// would hold every job), or a line that is not understood, is an error: a
// server set up wrongly must not print with settings nobody meant.
FilterSettingsRead readFilterSettings(const QString& path);

}  // namespace cellprint
