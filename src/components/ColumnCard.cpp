/*
 * Hands BrandCard a zero-margin column of the given spacing as its content, reached through
 * column().
 */
#include "components/ColumnCard.h"

#include <QVBoxLayout>

ColumnCard::ColumnCard(int spacing, QWidget* parent) : BrandCard(nullptr, parent) {
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
    setContent(content);
}
