#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include "app/picture_folders.h"
#include "surface/bitmap.h"
#include "surface/file_system.h"

namespace cellprint {

// What a job printed through the print server's filter may read there: its
// own script, whatever name its messages give it, and pictures from the
// folders the server's settings list, nowhere else. A picture is opened
// beneath a folder's own descriptor and decoded from what was opened (see
// PictureFolders). A picture that is not let in is not there for the script:
// its cell prints without it, and refusal() says why for the job's log, in
// words that are the same for every name refused, whether the file is
// missing, outside the folders or no picture, so that a client learns nothing
// of the server's other files.
class FilterFiles final : public FileSystem, public BitmapLoader {
 public:
  FilterFiles(FileSystem& disk, QString scriptFile, const QStringList& pictureFolders, BeneathLookup how);

  // Pictures: whether the name opens as a file inside the folders.
  bool fileExists(const QString& name) override;
  // The job's script, whatever name is asked for.
  std::unique_ptr<ByteSource> openScript(const QString& name) override;
  std::unique_ptr<Bitmap> loadBitmap(const QString& name, bool transparent) override;

  // Why the picture of that name was not let in; empty when it was, or was never asked for.
  QString refusal(const QString& name) const { return refused_.contains(name) ? refusal() : QString(); }
  QStringList refusalNames() const { return refused_.values(); }

  // The folders of the settings that cannot be looked into.
  std::vector<PictureFolders::Trouble> folderTroubles() const { return folders_.troubles(); }
  // Added to every refusal: why some folders give no pictures at all.
  void setFolderNote(QString note) { folderNote_ = std::move(note); }

 private:
  // The one reason every refused name is given.
  QString refusal() const;

  FileSystem& disk_;
  QString scriptFile_;
  PictureFolders folders_;
  QSet<QString> refused_;
  QString folderNote_;
};

}  // namespace cellprint
