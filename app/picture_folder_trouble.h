#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "app/filter_settings.h"
#include "app/picture_folders.h"

namespace cellprint {

// What the job's log says of picture folders the filter cannot look into:
// one warning a folder, given as the settings are read ("PATH:LINE:
// PictureFolder /srv/pics cannot be read by the user the filter runs as
// (lp): Permission denied"), and the note added to every picture refused
// while one of them is unusable, which names the settings' lines, not the
// folders.
struct FolderTroubleReport {
  QStringList warnings;
  QString note;  // empty when every folder can be looked into
};

FolderTroubleReport describeFolderTroubles(const std::vector<PictureFolders::Trouble>& troubles,
                                           const FilterSettings& settings, const QString& settingsPath);

}  // namespace cellprint
