#pragma once

#include <QImage>
#include <QWidget>

class QPainter;

// The square brand badge: the brand icon image when the resources hold one,
// else the product's initial on an accent square. Either way clipped to
// rounded corners and outlined in Brand.border.
class BrandIconBadge : public QWidget {
    Q_OBJECT
public:
    struct Geometry {
        qreal cornerRadius;
        qreal letterSize;
    };
    // Corners at 22 % and the letter at 60 % of the edge.
    static Geometry geometryFor(qreal size) { return {size * 0.22, size * 0.6}; }

    explicit BrandIconBadge(qreal size, QWidget* parent = nullptr);

    // Draws the badge into `square`: `icon` scaled to fill (aspect kept, the
    // overflow clipped by the corners), or the initial on `accent` when null.
    static void paint(QPainter& painter, const QRectF& square, const QImage& icon,
                      const QColor& accent, const QColor& border);

    qreal badgeSize() const { return m_size; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_size;
};
