#pragma once

#include <QIODevice>
#include <QImage>

namespace cellprint {

// Writes the image as an 8-bit RGB PNG with its resolution, for pages and
// preview images. Report pages are white paper with thin lines and text:
// rows left unfiltered and zlib's fastest level make them in about half the
// time of Qt's own PNG writer at its fastest, and smaller; the two halves of
// a page are deflated at once, on two threads. False when the device does
// not take every byte.
bool writePng(const QImage& image, QIODevice& device);

}  // namespace cellprint
