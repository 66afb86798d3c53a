/*
 * Builds fonts from the application font or the system fixed-width font at whole-pixel sizes; the
 * named styles are fixed sizes passed to system.
 */
#include "theme/Fonts.h"

#include <QApplication>
#include <QFontDatabase>

namespace Fonts {

QFont system(qreal pixelSize, QFont::Weight weight) {
    QFont font = QApplication::font();
    // Sizes snap to whole pixels: 12.5 becomes 13, 10.4 becomes 10.
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    return font;
}

QFont monospaced(qreal pixelSize, QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    return font;
}

QFont tracked(QFont font, qreal letterSpacing) {
    // Absolute spacing adds that many pixels between letters whatever the font size.
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QFont title2() {
    return system(17);
}
QFont title3() {
    return system(15);
}
QFont headline() {
    return system(13, QFont::Bold);
}
QFont body() {
    return system(13);
}
QFont subheadline() {
    return system(11);
}
QFont callout() {
    return system(12);
}
QFont caption() {
    return system(10);
}

} // namespace Fonts
