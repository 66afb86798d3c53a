#pragma once

#include "theme/Brand.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace tw::test {

// The colour most of the pixels of `area` have: what a control or a text is
// drawn on.
inline QColor commonestColor(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor::fromRgb(best);
}

// The highest contrast any pixel of `area` has against `against`: the ink of
// a text, the line of an outline.
inline double strongestContrast(const QImage& image, const QRect& area, const QColor& against) {
    double strongest = 1;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = std::max(strongest, Brand::contrast(image.pixelColor(x, y), against));
    return strongest;
}

// The pixels `width` wide along the inside of `shape`'s edges.
inline QList<QRect> edgeBand(const QRect& shape, int width) {
    return {QRect(shape.left(), shape.top(), shape.width(), width),
            QRect(shape.left(), shape.bottom() - width + 1, shape.width(), width),
            QRect(shape.left(), shape.top(), width, shape.height()),
            QRect(shape.right() - width + 1, shape.top(), width, shape.height())};
}

// How a control's outline stands against what lies around it: the surface
// is read from the ring a few pixels outside `shape`, the line from the two
// pixels along the inside of its edges.
inline double outlineContrastOf(const QImage& image, const QRect& shape) {
    QColor surface;
    {
        QHash<QRgb, int> counts;
        for (const QRect& side : edgeBand(shape.adjusted(-4, -4, 4, 4), 2)) {
            const QRect inside = side & image.rect();
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    ++counts[image.pixel(x, y) | 0xFF000000u];
        }
        int most = -1;
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
            if (it.value() > most) {
                most = it.value();
                surface = QColor::fromRgb(it.key());
            }
        }
    }
    // The weakest side counts: a box with one strong edge is not outlined.
    double weakest = 21;
    for (const QRect& side : edgeBand(shape, 2))
        weakest = std::min(weakest, strongestContrast(image, side, surface));
    return weakest;
}

// How a text stands against the fill of `area` it is drawn on.
inline double textContrastIn(const QImage& image, const QRect& area) {
    return strongestContrast(image, area, commonestColor(image, area));
}

} // namespace tw::test
