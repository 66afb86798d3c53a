/*
 * Fills the widget's dirty rectangle with its colour, resolved for the widget's appearance on
 * every paint; setFill repaints.
 */
#include "theme/BrandBackground.h"

#include <QPaintEvent>
#include <QPainter>

BrandBackground::BrandBackground(const DynamicColor& fill, QWidget* parent)
    : QWidget(parent), m_fill(fill) {}

void BrandBackground::setFill(const DynamicColor& fill) {
    m_fill = fill;
    update();
}

void BrandBackground::paintEvent(QPaintEvent* event) {
    QPainter(this).fillRect(event->rect(), m_fill.resolve(this));
}
