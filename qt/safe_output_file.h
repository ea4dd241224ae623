#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace cellprint {

// Who gave an output file its name, which decides what a symbolic link of
// that name stands for.
enum class NameOrigin {
  // Named by the user (--pdf, --png, --preview-png): a link is the user's way
  // to the file meant, which gets the new content while the link stays. A
  // device or a FIFO of that name is written as it is: it cannot be replaced.
  Given,
  // Made up by cellprint (the PDF beside the script): whatever has the name,
  // a link, a device or a FIFO, is replaced by the new file, and nothing it
  // leads to is touched.
  Derived,
};

// One output file, written whole or not at all. The content goes to a new
// file in the folder of the file it replaces and takes that file's name only
// at commit(): a write that fails or is dropped leaves an earlier file of that
// name byte for byte, and nothing of its own behind. Until commit() the new
// file has no name at all where the file system allows it, so even a killed
// run leaves nothing; at commit() it is linked under a hidden name
// (".cellprint-XXXXXX") and renamed into place at once. Where a hidden name
// is needed for longer (a file system without unnamed files), the run holds
// a lock on the file while it lives, and a later run that writes into the
// same folder removes the unlocked hidden files of the same user that killed
// runs left there, once they are a minute old.
//
// The path is a file name as the program holds it: its bytes are those of
// nativePath().
//
// A name the user gave that stands for a device, a FIFO or one of the
// process's open files (/dev/full, /dev/stdout) is written directly: that is
// the only way to reach it, and what it was sent before the failure stays sent.
class SafeOutputFile {
 public:
  SafeOutputFile(QString path, NameOrigin origin);
  ~SafeOutputFile();  // drops what was not committed
  SafeOutputFile(const SafeOutputFile&) = delete;
  SafeOutputFile& operator=(const SafeOutputFile&) = delete;

  // Begins the new content. False when no file can be made there; errorString() says why.
  bool open();
  // Where the content goes while the file is open.
  QIODevice* device() { return &file_; }
  // The content complete and on disk, still without its name; the file's own
  // name still has what it had. False when the disk refused part of it, and
  // the content is dropped.
  bool finish();
  // finish(), then the content takes the file's name.
  bool commit();
  // The content written so far is dropped; a device keeps what it was sent.
  void discard();
  // After commit(): removes the file that commit() put in place (not a device).
  void withdraw();

  const QString& path() const { return path_; }
  QString errorString() const { return error_; }

 private:
  enum class State { Closed, Open, Finished, Committed };

  bool openDirectly();
  bool openReplacement(bool keepMode, unsigned mode);
  bool nameHidden();
  void closeFile();
  bool fail(const QString& reason);
  bool failAndDiscard(const QString& reason);

  QString path_;
  QByteArray native_;  // the path's bytes
  NameOrigin origin_;
  State state_ = State::Closed;
  bool direct_ = false;
  QByteArray target_;      // the name the new content takes: path_, or where its links lead
  int fd_ = -1;            // the new file, until it has its name
  QByteArray hiddenName_;  // its name before commit(); empty while it has none
  QFile file_;
  QString error_;
};

}  // namespace cellprint
