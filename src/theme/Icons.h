#pragma once

#include "theme/Brand.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's symbols, drawn as SVG in the resources under the names the
// screens use ("plus", "ellipsis.circle", "exclamationmark.triangle", ...).
// Each SVG is drawn in black on transparent; white marks cut-outs. Icons are
// tinted when drawn, so they follow the theme like text does.
namespace Icons {

bool exists(const QString& name);

// An icon tinted with the text colour of the application palette at the time
// it is drawn (the highlighted-text colour when selected, faded when disabled).
// An unknown name gives a null icon.
QIcon get(const QString& name);

// An icon tinted with a palette colour, resolved when drawn.
QIcon get(const QString& name, const DynamicColor& color);

// The symbol drawn at `size` device-independent pixels in `color`; null for an
// unknown name.
QPixmap pixmap(const QString& name, QSize size, const QColor& color, qreal devicePixelRatio = 1.0);

} // namespace Icons
