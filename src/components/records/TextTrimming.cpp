/*
 * Trims both ends with one shared loop; the two trims differ only in which characters count as
 * droppable, and characters inside the text are never touched.
 */
#include "components/records/TextTrimming.h"

namespace TextTrimming {

namespace {

bool isSpaceOrTab(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isLineBreak(QChar c) {
    switch (c.unicode()) {
    case 0x000A: // line feed
    case 0x000B: // line tabulation
    case 0x000C: // form feed
    case 0x000D: // carriage return
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

template <typename Drop> QString trimmed(const QString& text, Drop drop) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && drop(text.at(begin)))
        ++begin;
    // Stops at begin, so text made only of droppable characters yields an empty string.
    while (end > begin && drop(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString spacesAndTabs(const QString& text) {
    // A line break halts the trim: " \n a " becomes "\n a".
    return trimmed(text, isSpaceOrTab);
}

QString whitespaceAndLineBreaks(const QString& text) {
    return trimmed(text, [](QChar c) { return isSpaceOrTab(c) || isLineBreak(c); });
}

} // namespace TextTrimming
