#pragma once

#include <QComboBox>
#include <QImage>
#include <QSignalBlocker>

namespace tw::test {

// Whether the picker paints its current entry exactly as it paints `shown`
// put in that entry's place: the two renders match pixel for pixel. With an
// eliding `shown`, a picker that draws the whole name, cut at its edge,
// paints something else.
inline bool paintsCurrentEntryAs(QComboBox* picker, const QString& shown) {
    const QImage painted = picker->grab().toImage();
    const int index = picker->currentIndex();
    const QString entry = picker->itemText(index);
    const QSignalBlocker blocker(picker);
    picker->setItemText(index, shown);
    const QImage expected = picker->grab().toImage();
    picker->setItemText(index, entry);
    return !painted.isNull() && painted == expected;
}

} // namespace tw::test
