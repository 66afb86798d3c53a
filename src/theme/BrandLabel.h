#pragma once

#include "theme/Brand.h"

#include <QLabel>

// A plain-text label drawn in a palette colour (success notes, inline error
// texts), re-resolved whenever the appearance it is drawn in changes.
class BrandLabel : public QLabel {
    Q_OBJECT
public:
    BrandLabel(const QString& text, const DynamicColor& color, QWidget* parent = nullptr);

    void setColor(const DynamicColor& color);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColor();

    DynamicColor m_color;
};
