#pragma once

#include "models/Photo.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

class PhotoGalleryThumbnail;
class PhotosService;
class QNetworkAccessManager;

// The tiles in adaptive columns: as many 110-wide columns as the width holds,
// 10 apart, the whole grid centred. Tiles are kept by photo id across list
// changes, so a tile that stays keeps its image and never downloads twice.
class PhotoGalleryGrid : public QWidget {
    Q_OBJECT
public:
    PhotoGalleryGrid(PhotosService& service, QNetworkAccessManager& network, bool canDelete,
                     QWidget* parent = nullptr);

    void setPhotos(const QList<Photo>& photos);
    // The tiles in display order.
    QList<PhotoGalleryThumbnail*> tiles() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void removeRequested(const Photo& photo);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int columnsFor(int width) const;
    void layoutTiles();

    PhotosService& m_service;
    QNetworkAccessManager& m_network;
    bool m_canDelete;
    QList<QUuid> m_order;
    QHash<QUuid, PhotoGalleryThumbnail*> m_tiles;
};
