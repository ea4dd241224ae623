#pragma once

#include <QString>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "surface/pass_environment.h"

namespace cellprint::test_support {

// The world as a pass sees it, made up: pictures that exist, bitmaps that
// load, and the messages the user would have been shown. Scripts are read
// from the real files tests write.
class FakeEnvironment final : public FileSystem, public BitmapLoader, public MessageSink {
 public:
  // A file that exists but is no bitmap: loading it fails.
  void addFile(const QString& name) { files_.insert(name); }
  // A file that loads as a bitmap of the given size.
  void addBitmap(const QString& name, int width, int height);
  void removeFile(const QString& name);

  bool fileExists(const QString& path) override { return files_.contains(path); }
  // The whole file at once; "Cannot open file PATH" when it cannot be read.
  std::unique_ptr<ByteSource> openScript(const QString& path) override;
  // Throws "Cannot open file NAME" for a file that does not exist and
  // "Bitmap image is not valid" for one that is no bitmap.
  std::unique_ptr<Bitmap> loadBitmap(const QString& path, bool transparent) override;
  void showMessage(const QString& text, const Place& place) override;

  // Every role of a pass's environment played by this one.
  operator PassEnvironment() { return PassEnvironment{*this, *this, *this}; }

  // Each message as "FILE:LINE: text", or the text alone without a place.
  std::vector<std::string> messages;
  // Each load as "NAME" or "NAME transparent", in order, failed ones included.
  std::vector<std::string> loads;

 private:
  std::set<QString> files_;
  std::map<QString, std::pair<int, int>> bitmaps_;
};

}  // namespace cellprint::test_support
