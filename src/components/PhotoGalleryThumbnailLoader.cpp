#include "components/PhotoGalleryThumbnailLoader.h"

#include "components/PhotoGalleryImageDecoder.h"
#include "services/PhotosService.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>

namespace PhotoGalleryThumbnailLoader {

QCoro::Task<QImage> load(PhotosService& service, QNetworkAccessManager& network, Photo photo) {
    // The manager belongs to the gallery, which may close while the address
    // is on its way.
    QPointer<QNetworkAccessManager> manager(&network);
    QUrl url;
    try {
        url = co_await service.signedUrl(std::move(photo), kSignedUrlLifetime);
    } catch (...) {
        co_return QImage();
    }
    // The reply is the manager's child: when the gallery (and its manager) goes
    // while the download runs, the reply goes with it.
    if (!manager)
        co_return QImage();
    QPointer<QNetworkReply> reply = manager->get(QNetworkRequest(url));
    co_await reply.data();
    if (!reply)
        co_return QImage();
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        co_return QImage();
    const QByteArray bytes = reply->readAll();
    // The future is made before the await: GCC 12 destroys a lambda made inside
    // a co_await expression twice, which here released the downloaded bytes
    // while the decoding thread still read them.
    QFuture<QImage> decoding =
        QtConcurrent::run([bytes] { return PhotoGalleryImageDecoder::decode(bytes, kMaxEdge); });
    co_return co_await decoding;
}

} // namespace PhotoGalleryThumbnailLoader
