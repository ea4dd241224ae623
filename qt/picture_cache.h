#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>

#include "qt/picture_conversion.h"

namespace cellprint {

// The images pictures are drawn as, one for each picture content and look.
// Qt's PDF writer writes an image once for each QImage it is handed (by its
// cacheKey), so a report that draws the same picture on every page, loaded
// anew for each cell, would otherwise write it into the PDF every time.
//
// A picture is known by a hash of its pixels, format, size and colour table
// together with its look, and a hit is confirmed by comparing the pixels, so
// two different pictures never share an image. A source QImage seen before
// (the same cacheKey) is not hashed again. The images kept, the sources and
// their converted images, hold at most the byte limit; a picture that no
// longer fits is converted and drawn without being kept.
class PictureCache {
 public:
  static constexpr qsizetype kDefaultByteLimit = qsizetype{64} * 1024 * 1024;

  explicit PictureCache(qsizetype byteLimit = kDefaultByteLimit) : byteLimit_(byteLimit) {}

  // The source converted for the look: for a content and look met before,
  // the very image handed out then.
  QImage toDraw(const QImage& source, const PictureLook& look);
  // Forgets every picture: a new document holds none of them yet.
  void clear();
  qsizetype bytesHeld() const { return bytesHeld_; }

 private:
  struct Entry {
    QImage source;  // kept to confirm a hit by its pixels
    QImage drawn;
  };
  void noteSeen(const QByteArray& seenKey, const QByteArray& digest);

  QHash<QByteArray, Entry> entries_;    // by the digest of the content and look
  QHash<QByteArray, QByteArray> seen_;  // a source cacheKey and look -> its entry's digest
  qsizetype bytesHeld_ = 0;
  qsizetype byteLimit_;
};

}  // namespace cellprint
