/*
 * Stores a symbol name and either a fixed colour or a palette role, and paints the icon set's
 * pixmap into a centred square.
 */
#include "components/SymbolView.h"

#include "theme/Icons.h"

#include <QPainter>

SymbolView::SymbolView(const QString& name, int pixelSize, QWidget* parent)
    : QWidget(parent), m_name(name), m_pixelSize(pixelSize) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setName(const QString& name) {
    m_name = name;
    update();
}

void SymbolView::setColor(const DynamicColor& color) {
    m_color = color;
    update();
}

void SymbolView::setColorRole(QPalette::ColorRole role) {
    // An explicit colour outranks the role, so it is cleared for the role to show.
    m_color.reset();
    m_role = role;
    update();
}

QColor SymbolView::currentColor() const {
    return m_color ? m_color->resolve(this) : palette().color(m_role);
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int edge = qMin(width(), height());
    // E.g. a 40 × 24 widget gives a 24 px square at x 8.
    const QRect target((width() - edge) / 2, (height() - edge) / 2, edge, edge);
    p.drawPixmap(target, Icons::pixmap(m_name, target.size(), currentColor(), devicePixelRatioF()));
}
