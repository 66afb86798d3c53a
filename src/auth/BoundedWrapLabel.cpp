#include "auth/BoundedWrapLabel.h"

#include <QFontMetrics>

#include <algorithm>

BoundedWrapLabel::BoundedWrapLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(true);
}

int BoundedWrapLabel::heightForWidth(int width) const {
    return QLabel::heightForWidth(std::min(width, maximumWidth()));
}

QSize BoundedWrapLabel::sizeHint() const {
    // One line as long as the text, up to the cap; the wrapped height there.
    const QMargins margins = contentsMargins();
    const int oneLine = fontMetrics().horizontalAdvance(text()) + 2 * margin() + margins.left() +
                        margins.right() + 1;
    const int width = std::min(oneLine, maximumWidth());
    return {width, heightForWidth(width)};
}

QSize BoundedWrapLabel::minimumSizeHint() const {
    return sizeHint();
}
