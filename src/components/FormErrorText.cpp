#include "components/FormErrorText.h"

#include "theme/Fonts.h"

#include <QLayout>

FormErrorText::FormErrorText(QWidget* parent) : ElidedLabel(kMaximumLines, parent) {
    setObjectName(QStringLiteral("formError"));
    setColor(Brand::danger);
    setFont(Fonts::callout());
    hide();
}

void FormErrorText::setError(const std::optional<QString>& error) {
    setText(error.value_or(QString()));
    setToolTip(error.value_or(QString()));
    setVisible(error.has_value() && !error->isEmpty());
    if (isVisible())
        growWindowToFit();
}

void FormErrorText::growWindowToFit() {
    // An open window keeps its height when its content grows, and its layout
    // counts a wrapped text as one line: grow it to what it now needs at its
    // width, so the reason is never cut off. Once the text is cleared the
    // window keeps that height, so the next try does not make it jump.
    QWidget* sheet = window();
    QLayout* layout = sheet->layout();
    if (!layout)
        return;
    layout->activate();
    const int needed = layout->hasHeightForWidth() ? layout->totalHeightForWidth(sheet->width())
                                                   : layout->totalSizeHint().height();
    if (needed > sheet->height())
        sheet->resize(sheet->width(), needed);
}
