/*
 * Turns SVG resources into tinted icons. Each name is parsed once into a kept renderer, drawn
 * square into a transparent image at device pixels, recoloured by tinted, and stored in
 * QPixmapCache under name, pixel size and colour. SymbolIconEngine wraps this for QIcon, choosing
 * the tint at draw time from a DynamicColor or the application palette, so icons follow the
 * current appearance. get returns a null icon when a name has no valid SVG.
 */
#include "theme/Icons.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <memory>
#include <optional>

// The icons live in a static library: referencing its resource initialiser is
// what keeps the linker from dropping them.
static void initThemeResources() {
    Q_INIT_RESOURCE(theme);
}

namespace {

QString resourcePath(const QString& name) {
    return QStringLiteral(":/icons/%1.svg").arg(name);
}

// Parsed once per name; icons are drawn on the main thread only.
QSvgRenderer* rendererFor(const QString& name) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    // The static initialiser runs the resource registration once, on the first lookup, before any
    // path is checked.
    static const bool initialised = (initThemeResources(), true);
    Q_UNUSED(initialised);
    auto it = renderers.find(name);
    if (it == renderers.end()) {
        // A missing or invalid SVG is stored as a null entry, so later lookups of that name return
        // null without touching the file again.
        std::shared_ptr<QSvgRenderer> renderer;
        if (QFile::exists(resourcePath(name))) {
            renderer = std::make_shared<QSvgRenderer>(resourcePath(name));
            if (!renderer->isValid())
                renderer.reset();
        }
        it = renderers.insert(name, renderer);
    }
    // The raw pointer stays valid as long as the hash holds its shared_ptr; nothing here ever
    // removes an entry.
    return it->get();
}

// Black becomes the tint, white becomes transparent, greys in between keep
// the antialiasing of both edges.
QImage tinted(QImage image, const QColor& color) {
    // Converting out of the premultiplied format lets qGray read the real channel values.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb tint = color.rgb();
    const double tintAlpha = color.alphaF();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            // ink is darkness: black gives 1, white 0. Alpha is the source alpha times ink times
            // the tint's alpha, so an opaque black pixel under an alpha-0.38 tint gets 97.
            const double ink = 1.0 - qGray(px) / 255.0;
            const int alpha = qRound(qAlpha(px) * ink * tintAlpha);
            line[x] = qRgba(qRed(tint), qGreen(tint), qBlue(tint), alpha);
        }
    }
    return image;
}

class SymbolIconEngine : public QIconEngine {
public:
    SymbolIconEngine(QString name, std::optional<DynamicColor> color)
        : m_name(std::move(name)), m_color(color) {}

    QIconEngine* clone() const override { return new SymbolIconEngine(m_name, m_color); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // The device's ratio renders native pixels on high-density screens; without a device 1.0
        // is used.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, Icons::pixmap(m_name, rect.size(), colorFor(mode), dpr));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        // No painter here, so the pixmap is rendered at ratio 1.
        return Icons::pixmap(m_name, size, colorFor(mode));
    }

    QString key() const override { return QStringLiteral("tw-symbol"); }
    QString iconName() override { return m_name; }

private:
    // A fixed colour wins, Disabled fading it to 38 % alpha while Selected looks normal; otherwise
    // the palette's disabled, highlighted-text or window-text role is used. The palette is read on
    // each call, so changes show on the next draw.
    QColor colorFor(QIcon::Mode mode) const {
        const QPalette palette = QGuiApplication::palette();
        if (m_color) {
            QColor c = m_color->resolve(Brand::schemeOf(palette));
            if (mode == QIcon::Disabled)
                c.setAlphaF(c.alphaF() * 0.38f);
            return c;
        }
        switch (mode) {
        case QIcon::Disabled:
            return palette.color(QPalette::Disabled, QPalette::WindowText);
        case QIcon::Selected:
            return palette.color(QPalette::HighlightedText);
        default:
            return palette.color(QPalette::WindowText);
        }
    }

    QString m_name;
    std::optional<DynamicColor> m_color;
};

} // namespace

namespace Icons {

bool exists(const QString& name) {
    return rendererFor(name) != nullptr;
}

QIcon get(const QString& name) {
    return exists(name) ? QIcon(new SymbolIconEngine(name, std::nullopt)) : QIcon();
}

QIcon get(const QString& name, const DynamicColor& color) {
    return exists(name) ? QIcon(new SymbolIconEngine(name, color)) : QIcon();
}

QPixmap pixmap(const QString& name, QSize size, const QColor& color, qreal devicePixelRatio) {
    QSvgRenderer* renderer = rendererFor(name);
    // An unknown name or an empty size gives a null pixmap.
    if (!renderer || size.isEmpty())
        return {};
    // Logical size times ratio, e.g. 16×16 at 2.0 is 32×32; the key uses these pixels and the
    // colour's full ARGB in hex, so each tint and alpha is cached apart.
    const QSize pixels = (QSizeF(size) * devicePixelRatio).toSize();
    const QString cacheKey = QStringLiteral("tw-symbol:%1:%2x%3:%4")
                                 .arg(name)
                                 .arg(pixels.width())
                                 .arg(pixels.height())
                                 .arg(color.rgba(), 8, 16);
    QPixmap cached;
    if (QPixmapCache::find(cacheKey, &cached)) {
        // Entries are keyed by pixels, not ratio, so the requested ratio is set on each returned
        // copy.
        cached.setDevicePixelRatio(devicePixelRatio);
        return cached;
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Keep the symbol square and centred inside a non-square request.
        const int edge = qMin(pixels.width(), pixels.height());
        const QRect target((pixels.width() - edge) / 2, (pixels.height() - edge) / 2, edge, edge);
        renderer->render(&painter, target);
    }
    // Tinting runs on the finished render, so its antialiased edges become partial alpha.
    QPixmap result = QPixmap::fromImage(tinted(image, color));
    QPixmapCache::insert(cacheKey, result);
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

} // namespace Icons
