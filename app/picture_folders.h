#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "qt/owned_fd.h"

namespace cellprint {

// How a name is resolved beneath a folder's descriptor: by the kernel in one
// call (openat2), or by a walk one component at a time, for kernels without
// openat2. Both give the same answers; Auto takes the kernel's where it has it.
enum class BeneathLookup { Auto, Walk };

// Opens `relative` for reading beneath the folder open as `folder`, never
// leaving it: no ".." component, no link followed anywhere beneath the folder,
// and only a regular file is taken (a pipe or device is opened without
// waiting, then refused). An invalid descriptor when the name leads to no such
// file, whatever the reason.
OwnedFd openBeneath(int folder, const QByteArray& relative, BeneathLookup how);

// The print server's picture folders, each opened once when the job begins,
// and the pictures a script names, opened beneath them. The check that a
// picture lies inside a folder and the opening of it are one and the same
// open, so nothing swapped in on the way can lead the filter out.
class PictureFolders {
 public:
  PictureFolders(const QStringList& folders, BeneathLookup how);

  // Whether the settings list no folder at all.
  bool none() const { return folders_.empty(); }

  // A folder of the settings that the filter cannot look into (missing, no
  // folder, or not searchable by the user the filter runs as): its place in
  // the settings' list and the system's error.
  struct Trouble {
    int index;
    int error;
  };
  std::vector<Trouble> troubles() const;

  // The picture the script's name stands for, open for reading. A relative
  // name is looked up in the folders in order; an absolute one only in the
  // folder whose path, as the settings write it, begins it, and by the rest
  // of the name beneath that folder. Invalid when it is no picture there.
  OwnedFd open(const QString& name) const;

 private:
  struct Folder {
    QByteArray path;  // as the settings give it, without a closing "/"
    OwnedFd fd;       // -1 when it could not be opened
    int error = 0;    // why it cannot be looked into; 0 when it can
  };
  std::vector<Folder> folders_;
  BeneathLookup how_;
};

}  // namespace cellprint
