#pragma once

#include "models/Photo.h"

#include <QImage>

#include <QCoro/QCoroTask>

class PhotosService;
class QNetworkAccessManager;

namespace PhotoGalleryThumbnailLoader {

// How long a thumbnail's download address stays valid, in seconds.
inline constexpr int kSignedUrlLifetime = 600;
// Decoded thumbnails are kept at most this large on their shorter edge: twice
// the tile, for high-density screens.
inline constexpr int kMaxEdge = 220;

// Signs the photo's address, downloads its bytes (a plain GET; the status is
// not read) and decodes them off the main thread. Every failure gives a null
// image: a tile without an image keeps its spinner and shows no message.
QCoro::Task<QImage> load(PhotosService& service, QNetworkAccessManager& network, Photo photo);

} // namespace PhotoGalleryThumbnailLoader
