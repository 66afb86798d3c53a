#include "theme/BrandLabel.h"

#include <QEvent>

BrandLabel::BrandLabel(const QString& text, const DynamicColor& color, QWidget* parent)
    : QLabel(parent), m_color(color) {
    // Shown texts come from the user or the backend: never markup.
    setTextFormat(Qt::PlainText);
    setText(text);
    applyColor();
}

void BrandLabel::setColor(const DynamicColor& color) {
    m_color = color;
    applyColor();
}

void BrandLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColor();
}

void BrandLabel::applyColor() {
    // Only the text role is set here; the window colour that decides the scheme
    // stays inherited, so the second change event this causes finds nothing to do.
    const QColor color = Brand::textColor(m_color, Brand::schemeOf(this));
    if (palette().color(QPalette::WindowText) == color)
        return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    setPalette(p);
}
