/*
 * Draws a fixed-size square badge centred in the widget, either the brand image or the product's
 * initial on accent. The drawing lives in a static paint so other painters can reuse it with
 * colours of their own. It clips to the rounded corners, fills, then drops the clip to stroke the
 * outline.
 */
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
    // qCeil rounds a fractional size up, so a 30.5 badge asks for 31×31 and is not cropped.
    const int edge = qCeil(m_size);
    return {edge, edge};
}

void BrandIconBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Any extra room is split evenly around the square, e.g. width 40 and size 32 put it at x = 4.
    const QRectF square((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    // Looked up on every paint: the image is not kept between redraws.
    paint(p, square, Branding::image(QString::fromLatin1(Branding::iconName)),
          Brand::accent.resolve(this), Brand::border.resolve(this));
}

void BrandIconBadge::paint(QPainter& p, const QRectF& square, const QImage& icon,
                           const QColor& accent, const QColor& border) {
    // save and restore leave the caller's hints, clip, pen and brush as they were, since paint is
    // public.
    p.save();
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const Geometry g = geometryFor(square.width());
    QPainterPath clip;
    clip.addRoundedRect(square, g.cornerRadius, g.cornerRadius);
    p.setClipPath(clip);

    if (!icon.isNull()) {
        // Expanding covers the whole square: a 200×100 image in a 50 square becomes 100×50,
        // centred, its sides cut by the clip.
        const QSizeF scaled =
            QSizeF(icon.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
        QRectF target(QPointF(), scaled);
        target.moveCenter(square.center());
        p.drawImage(target, icon);
    } else {
        p.fillPath(clip, accent);
        p.setFont(Fonts::system(g.letterSize, QFont::Black));
        p.setPen(Qt::white);
        const QString letter = QString::fromLatin1(Branding::productName).left(1).toUpper();
        p.drawText(square, Qt::AlignCenter, letter);
    }

    // Clipping is off for the outline so its half-pixel-in stroke is not trimmed by the clip path.
    p.setClipping(false);
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), g.cornerRadius, g.cornerRadius);
    p.restore();
}
