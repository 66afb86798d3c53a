/*
 * Paints the button through the style, changing only the label colour: the brand colour is
 * resolved and made legible on the option's palette on every paint.
 */
#include "theme/BrandTextButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

BrandTextButton::BrandTextButton(const QString& text, const DynamicColor& color, QWidget* parent)
    : QPushButton(text, parent), m_color(color) {
    setAutoDefault(false);
}

void BrandTextButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.palette.setColor(QPalette::ButtonText,
                            Brand::buttonText(m_color.resolve(this), option.palette));
    painter.drawControl(QStyle::CE_PushButton, option);
}
