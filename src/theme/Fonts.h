#pragma once

#include <QFont>

// The text styles the screens name. Sizes are in device-independent pixels so
// that layouts keep their proportions whatever point size the desktop uses;
// the family stays the desktop's.
namespace Fonts {

QFont system(qreal pixelSize, QFont::Weight weight = QFont::Normal);
// The desktop's fixed-width family, for the small tracked captions and tags.
QFont monospaced(qreal pixelSize, QFont::Weight weight = QFont::Normal);
QFont tracked(QFont font, qreal letterSpacing);

QFont title2();      // 17, for sheet titles
QFont title3();      // 15
QFont headline();    // 13 bold
QFont body();        // 13
QFont subheadline(); // 11, for the secondary line under a title
QFont callout();     // 12
QFont caption();     // 10

} // namespace Fonts
