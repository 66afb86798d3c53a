#pragma once

#include <QByteArray>
#include <QImage>

// Turns a downloaded photo file into an image for its thumbnail. Reads what Qt's
// image plugins read, plus HEIC/HEIF (what phones take), which Qt on Debian
// cannot. Bytes that are no readable image give a null image. Safe to call off
// the main thread.
namespace PhotoGalleryImageDecoder {

// `maxEdge`: the decoded image is scaled down (aspect kept) so its shorter edge
// is at most this many pixels; 0 keeps the full size.
QImage decode(const QByteArray& bytes, int maxEdge = 0);

bool looksLikeHeif(const QByteArray& bytes);

} // namespace PhotoGalleryImageDecoder
