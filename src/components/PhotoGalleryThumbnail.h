#pragma once

#include "models/Photo.h"

#include <QImage>
#include <QWidget>

class PhotosService;
class QAbstractButton;
class QNetworkAccessManager;
class Spinner;

// One 110 x 110 tile of the gallery. It downloads and decodes its own photo
// the first time it is shown, at most once for as long as it exists, and keeps
// its spinner when that fails.
class PhotoGalleryThumbnail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 110;

    PhotoGalleryThumbnail(Photo photo, bool canDelete, PhotosService& service,
                          QNetworkAccessManager& network, QWidget* parent = nullptr);

    const Photo& photo() const { return m_photo; }
    const QImage& image() const { return m_image; }
    bool didLoad() const { return m_didLoad; }
    // Null when the role may not remove photos.
    QAbstractButton* removeButton() const { return m_remove; }

    QSize sizeHint() const override { return {kSide, kSide}; }

Q_SIGNALS:
    void removeRequested(const Photo& photo);
    void imageLoaded();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void startLoad();

    Photo m_photo;
    PhotosService& m_service;
    QNetworkAccessManager& m_network;
    QImage m_image;
    bool m_didLoad = false;
    Spinner* m_spinner = nullptr;
    QAbstractButton* m_remove = nullptr;
};
