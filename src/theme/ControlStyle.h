#pragma once

#include <QProxyStyle>

// Fusion, with the outlines of check boxes, radio buttons, fields, pickers
// and buttons drawn in `Brand::controlOutline`. Fusion derives them from the
// window colour, a shade off the surfaces they sit on: in the dark theme an
// unchecked box could not be seen at all.
class ControlStyle : public QProxyStyle {
    Q_OBJECT
public:
    ControlStyle();

    // Makes it the application's style, unless it is already.
    static void install();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
};
