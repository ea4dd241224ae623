#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "surface/bitmap.h"
#include "surface/file_system.h"

namespace cellprint {

// What a job printed through the print server's filter may read there: its
// own script, whatever name its messages give it, and pictures from the
// folders the server's settings list, nowhere else. A relative picture name
// is looked up in the folders in order; any name is used only where it
// resolves, after links and "..", inside one of the folders. A picture that
// is not let in is not there for the script: its cell prints without it, and
// refusal() says why for the job's log. No advice on other files is given:
// the server's files are not the client's to explore.
class FilterFiles final : public FileSystem, public BitmapLoader {
 public:
  FilterFiles(FileSystem& disk, BitmapLoader& bitmaps, QString scriptFile, const QStringList& pictureFolders);

  // Pictures: whether the name leads to a file inside the folders.
  bool fileExists(const QString& name) override;
  // The job's script, whatever name is asked for.
  std::unique_ptr<ByteSource> openScript(const QString& name) override;
  std::unique_ptr<Bitmap> loadBitmap(const QString& name, bool transparent) override;

  // Why the picture of that name was not let in; empty when it was, or was never asked for.
  QString refusal(const QString& name) const { return refusals_.value(name); }
  QStringList refusalNames() const { return refusals_.keys(); }

 private:
  // The file inside the folders that the name stands for; empty with the reason when there is none.
  QString resolve(const QString& name, QString& why) const;

  FileSystem& disk_;
  BitmapLoader& bitmaps_;
  QString scriptFile_;
  QStringList folders_;    // as the settings give them, for messages
  QStringList canonical_;  // each folder after links, where it exists
  QHash<QString, QString> refusals_;
};

}  // namespace cellprint
