/*
 * Draws one square photo tile with a spinner until its image arrives, plus an optional remove
 * button in the corner. The first showEvent starts a coroutine that loads the image through
 * PhotoGalleryThumbnailLoader. m_didLoad is set at once, so later shows never start a second load.
 * When the image comes back the spinner is hidden and the tile repaints, cropping the image to the
 * rounded square. The remove button only emits removeRequested with the tile's photo; the removal
 * itself is left to whoever listens.
 */
#include "components/PhotoGalleryThumbnail.h"

#include "components/PhotoGalleryThumbnailLoader.h"
#include "components/Spinner.h"
#include "theme/Brand.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextDocument>

namespace {

// A white cross on a dark disc, readable over any photo.
class RemoveButton : public QAbstractButton {
public:
    explicit RemoveButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(18, 18);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Remove photo"));
        setAccessibleName(QStringLiteral("Remove photo"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The disc darkens from alpha 140 to 190 while the button is pressed.
        painter.setBrush(QColor(0, 0, 0, isDown() ? 190 : 140));
        painter.drawEllipse(rect().adjusted(0, 0, -1, -1));
        QPen cross(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(cross);
        // A 5.5 inset on the 18-px button leaves a 7-px square for the arms of the cross.
        const QRectF box = QRectF(rect()).adjusted(5.5, 5.5, -5.5, -5.5);
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
    }
};

} // namespace

PhotoGalleryThumbnail::PhotoGalleryThumbnail(Photo photo, bool canDelete, PhotosService& service,
                                             QNetworkAccessManager& network, QWidget* parent)
    : QWidget(parent), m_photo(std::move(photo)), m_service(service), m_network(network) {
    setObjectName(QStringLiteral("photoTile"));
    setFixedSize(kSide, kSide);
    // Tooltips guess at rich text; a file name chosen by whoever uploaded it
    // must show as typed, never as markup.
    if (m_photo.fileName && !m_photo.fileName->isEmpty())
        setToolTip(Qt::convertFromPlainText(*m_photo.fileName, Qt::WhiteSpaceNoWrap));

    m_spinner = new Spinner(Spinner::Size::Small, this);
    // The spinner is centred from its size hint, since it is placed by hand and not by a layout.
    m_spinner->move((kSide - m_spinner->sizeHint().width()) / 2,
                    (kSide - m_spinner->sizeHint().height()) / 2);

    if (canDelete) {
        auto* remove = new RemoveButton(this);
        // The button sits 4 px in from the top and right edges, at x = 110 - 4 - 18 = 88.
        remove->move(kSide - 4 - remove->width(), 4);
        // The lambda captures this, which is safe to use because the button is the tile's child
        // and goes when the tile does.
        connect(remove, &QAbstractButton::clicked, this,
                [this] { Q_EMIT removeRequested(m_photo); });
        m_remove = remove;
    }
}

void PhotoGalleryThumbnail::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_didLoad)
        startLoad();
}

void PhotoGalleryThumbnail::startLoad() {
    // The flag is set before the coroutine starts, so hiding and showing the tile during the
    // download does not start another one.
    m_didLoad = true;
    // The coroutine holds only a QPointer, so a tile deleted while its image loads, for example
    // one dropped by the grid's setPhotos, reads as null after the await.
    QPointer<PhotoGalleryThumbnail> self(this);
    [](QPointer<PhotoGalleryThumbnail> tile) -> QCoro::Task<void> {
        QImage image = co_await PhotoGalleryThumbnailLoader::load(tile->m_service, tile->m_network,
                                                                  tile->m_photo);
        // A null image leaves the spinner running and m_image empty, and didLoad stays true, so
        // this tile never tries again.
        if (!tile || image.isNull())
            co_return;
        tile->m_image = std::move(image);
        tile->m_spinner->hide();
        tile->update();
        Q_EMIT tile->imageLoaded();
    }(self);
}

void PhotoGalleryThumbnail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The half-pixel inset puts the 1-px border on whole pixels inside the widget.
    const QRectF tile = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(tile, 8, 8);
    painter.fillPath(shape, Brand::surface.resolve(this));

    if (!m_image.isNull()) {
        painter.save();
        painter.setClipPath(shape);
        // Fill the square, keep the aspect ratio, crop what spills over.
        const QSizeF scaled =
            QSizeF(m_image.size()).scaled(tile.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(tile.center().x() - scaled.width() / 2,
                            tile.center().y() - scaled.height() / 2, scaled.width(),
                            scaled.height());
        painter.drawImage(target, m_image);
        painter.restore();
    }
    // The border is drawn last, so it lies over the image's edge.
    painter.setPen(QPen(Brand::border.resolve(this), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}
