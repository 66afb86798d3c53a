#include "theme/ControlStyle.h"

#include "theme/Brand.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// Fusion draws an outline in its window colour made 40 % darker; a window
// colour 40 % lighter than the outline wanted gives that outline back. The
// appearance is read from the text colour, which this leaves alone, so an
// option that passes through here twice comes out the same.
QPalette withControlOutline(QPalette palette) {
    const ColorScheme scheme =
        palette.color(QPalette::Text).lightnessF() > 0.5 ? ColorScheme::Dark : ColorScheme::Light;
    const QColor window = Brand::controlOutline.resolve(scheme).lighter(140);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Window, window);
    return palette;
}

// Calls `draw` with a copy of `option` whose palette carries the outline,
// kept of its own kind so the style reads everything else it holds.
template <typename Option, typename... Others, typename Draw>
void drawOutlined(const QStyleOption* option, Draw draw) {
    if (const auto* typed = qstyleoption_cast<const Option*>(option)) {
        Option copy = *typed;
        copy.palette = withControlOutline(copy.palette);
        draw(&copy);
        return;
    }
    if constexpr (sizeof...(Others) > 0) {
        drawOutlined<Others...>(option, draw);
    } else {
        draw(option);
    }
}

} // namespace

ControlStyle::ControlStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ControlStyle::install() {
    if (!qobject_cast<ControlStyle*>(QApplication::style()))
        QApplication::setStyle(new ControlStyle);
}

void ControlStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    switch (element) {
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton:
    case PE_FrameLineEdit:
    case PE_PanelButtonCommand:
    case PE_PanelButtonTool:
        drawOutlined<QStyleOptionButton, QStyleOptionToolButton, QStyleOptionViewItem,
                     QStyleOptionFrame, QStyleOptionComboBox, QStyleOptionSpinBox, QStyleOption>(
            option, [&](const QStyleOption* outlined) {
                QProxyStyle::drawPrimitive(element, outlined, painter, widget);
            });
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void ControlStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
    switch (control) {
    case CC_ComboBox:
    case CC_SpinBox:
        drawOutlined<QStyleOptionComboBox, QStyleOptionSpinBox>(
            option, [&](const QStyleOption* outlined) {
                QProxyStyle::drawComplexControl(
                    control, static_cast<const QStyleOptionComplex*>(outlined), painter, widget);
            });
        return;
    default:
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
}
