#pragma once

#include "theme/Brand.h"

#include <QWidget>

// A plain area filled edge to edge with a palette colour, resolved when
// painting (the sidebar's and the detail column's backgrounds, photo tiles).
class BrandBackground : public QWidget {
    Q_OBJECT
public:
    explicit BrandBackground(const DynamicColor& fill, QWidget* parent = nullptr);

    void setFill(const DynamicColor& fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DynamicColor m_fill;
};
