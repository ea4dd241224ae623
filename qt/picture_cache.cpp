#include "qt/picture_cache.h"

#include <QByteArrayView>
#include <QHashFunctions>
#include <cstring>

namespace cellprint {
namespace {

// Sources met by their cacheKey are remembered up to this many; past it the
// memory starts again (the kept images stay). Each load of a picture is a new
// QImage, so the memory would otherwise grow with every picture drawn.
constexpr qsizetype kMaxSeenSources = 4096;

// The bytes of a row that hold its pixels. The padding at a row's end, and
// the unused bits of a 1-bit row's last byte, may hold anything: they take
// no part in the hash nor in the comparison.
struct RowBytes {
  qsizetype whole = 0;
  uchar lastMask = 0;  // the used bits of one further byte; 0 when none
};

RowBytes rowBytes(const QImage& image) {
  const qint64 bits = qint64{image.width()} * image.depth();
  RowBytes row{static_cast<qsizetype>(bits / 8), 0};
  if (const int rest = static_cast<int>(bits % 8)) {
    row.lastMask = image.format() == QImage::Format_MonoLSB ? static_cast<uchar>((1u << rest) - 1)
                                                            : static_cast<uchar>(0xFFu << (8 - rest));
  }
  return row;
}

QByteArrayView bytesOf(const auto& value) {
  return QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value);
}

// Every field of the look, byte for byte.
QByteArray lookBytes(const PictureLook& look) {
  QByteArray bytes;
  bytes += look.monochrome ? '1' : '0';
  bytes += look.transparent ? '1' : '0';
  bytes += bytesOf(look.zero);
  bytes += bytesOf(look.one);
  return bytes;
}

// Two 64-bit hashes of the look, the format, size and colour table, and the
// pixels, under two seeds drawn anew in each process, so that no script can
// aim at a collision. Qt's hash runs at memory speed; a cryptographic one
// costs more than Qt's own encoding of the picture into the PDF, and a hit
// is confirmed by its pixels anyway.
QByteArray digestOf(const QImage& image, const PictureLook& look) {
  QByteArray head = lookBytes(look);
  const int shape[] = {static_cast<int>(image.format()), image.width(), image.height()};
  head += bytesOf(shape);
  const QList<QRgb> table = image.colorTable();
  head += QByteArrayView(reinterpret_cast<const char*>(table.constData()), table.size() * sizeof(QRgb));
  const RowBytes row = rowBytes(image);
  const std::size_t processSeed = QHashSeed::globalSeed();
  QByteArray digest;
  for (const std::size_t seed : {processSeed, ~processSeed}) {
    std::size_t hash = qHashBits(head.constData(), static_cast<std::size_t>(head.size()), seed);
    for (int y = 0; y < image.height(); ++y) {
      const uchar* line = image.constScanLine(y);
      hash = qHashBits(line, static_cast<std::size_t>(row.whole), hash);
      if (row.lastMask) {
        const uchar last = line[row.whole] & row.lastMask;
        hash = qHashBits(&last, 1, hash);
      }
    }
    digest += bytesOf(hash);
  }
  return digest;
}

bool samePixels(const QImage& a, const QImage& b) {
  if (a.format() != b.format() || a.size() != b.size() || a.colorTable() != b.colorTable()) return false;
  const RowBytes row = rowBytes(a);
  for (int y = 0; y < a.height(); ++y) {
    const uchar* one = a.constScanLine(y);
    const uchar* other = b.constScanLine(y);
    if (std::memcmp(one, other, static_cast<std::size_t>(row.whole)) != 0) return false;
    if (row.lastMask && ((one[row.whole] ^ other[row.whole]) & row.lastMask)) return false;
  }
  return true;
}

// The source's cacheKey and the look, byte for byte: equal keys are the
// same unchanged QImage drawn with the same look.
QByteArray seenKeyOf(const QImage& source, const PictureLook& look) {
  const qint64 cacheKey = source.cacheKey();
  return bytesOf(cacheKey).toByteArray() + lookBytes(look);
}

}  // namespace

QImage PictureCache::toDraw(const QImage& source, const PictureLook& look) {
  if (source.isNull()) return convertPicture(source, look);
  const QByteArray seenKey = seenKeyOf(source, look);
  if (const auto seen = seen_.constFind(seenKey); seen != seen_.cend()) {
    if (const auto kept = entries_.constFind(*seen); kept != entries_.cend()) return kept->drawn;
  }
  // One that could never be kept is not worth hashing.
  if (source.sizeInBytes() > byteLimit_) return convertPicture(source, look);

  const QByteArray digest = digestOf(source, look);
  if (const auto kept = entries_.constFind(digest); kept != entries_.cend()) {
    // Two different pictures with one digest: drawn apart, never shared.
    if (!samePixels(kept->source, source)) return convertPicture(source, look);
    noteSeen(seenKey, digest);
    return kept->drawn;
  }
  QImage drawn = convertPicture(source, look);
  const qsizetype cost = source.sizeInBytes() + drawn.sizeInBytes();
  if (cost > byteLimit_ - bytesHeld_) return drawn;
  // A copy of its own: a source made over pixels it does not own (a QImage
  // on a caller's buffer) would lose them when their owner frees them.
  entries_.insert(digest, Entry{source.copy(), drawn});
  bytesHeld_ += cost;
  noteSeen(seenKey, digest);
  return drawn;
}

void PictureCache::noteSeen(const QByteArray& seenKey, const QByteArray& digest) {
  if (seen_.size() >= kMaxSeenSources) seen_.clear();
  seen_.insert(seenKey, digest);
}

void PictureCache::clear() {
  entries_.clear();
  seen_.clear();
  bytesHeld_ = 0;
}

}  // namespace cellprint
