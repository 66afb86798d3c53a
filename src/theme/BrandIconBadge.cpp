#include "theme/BrandIconBadge.h"

#include "theme/Brand.h"
#include "theme/Branding.h"
#include "theme/Fonts.h"

#include <QPainter>
#include <QPainterPath>

BrandIconBadge::BrandIconBadge(qreal size, QWidget* parent) : QWidget(parent), m_size(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QString::fromLatin1(Branding::productName));
}

QSize BrandIconBadge::sizeHint() const {
    const int edge = qCeil(m_size);
    return {edge, edge};
}

void BrandIconBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const Geometry g = geometryFor(m_size);
    const QRectF square((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    QPainterPath clip;
    clip.addRoundedRect(square, g.cornerRadius, g.cornerRadius);
    p.setClipPath(clip);

    // Looked up on every paint: the image is not kept between redraws.
    const QImage icon = Branding::image(QString::fromLatin1(Branding::iconName));
    if (!icon.isNull()) {
        // Scale to fill, aspect kept; the overflow is clipped by the corners.
        const QSizeF scaled =
            QSizeF(icon.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
        QRectF target(QPointF(), scaled);
        target.moveCenter(square.center());
        p.drawImage(target, icon);
    } else {
        p.fillPath(clip, Brand::accent.resolve(this));
        QFont font = Fonts::system(g.letterSize, QFont::Black);
        p.setFont(font);
        p.setPen(Qt::white);
        const QString letter = QString::fromLatin1(Branding::productName).left(1).toUpper();
        p.drawText(square, Qt::AlignCenter, letter);
    }

    p.setClipping(false);
    p.setPen(QPen(Brand::border.resolve(this), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), g.cornerRadius, g.cornerRadius);
}
