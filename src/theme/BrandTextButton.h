#pragma once

#include "theme/Brand.h"

#include <QPushButton>

// A push button whose label is drawn in a palette colour (Revoke, Sign Out),
// made legible on the button colour it is painted with: a colour picked once,
// when the button is built, kept the ink of whatever palette it had then.
class BrandTextButton : public QPushButton {
    Q_OBJECT
public:
    BrandTextButton(const QString& text, const DynamicColor& color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DynamicColor m_color;
};
