#pragma once

#include "theme/BrandCard.h"

class QVBoxLayout;

// A BrandCard whose content is one leading-aligned column of parts, a fixed
// distance apart: the shape of every card on the summary and web-page screens.
class ColumnCard : public BrandCard {
    Q_OBJECT
public:
    explicit ColumnCard(int spacing, QWidget* parent = nullptr);

    QVBoxLayout* column() const { return m_column; }

private:
    QVBoxLayout* m_column;
};
