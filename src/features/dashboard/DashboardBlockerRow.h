#pragma once

#include "theme/Brand.h"

#include <QWidget>

class BrandLabel;

// A line of the Field Focus card: icon, title and a count that takes the
// row's colour only when something needs attention.
class DashboardBlockerRow : public QWidget {
    Q_OBJECT
public:
    DashboardBlockerRow(const QString& title, const QString& icon, const DynamicColor& color,
                        QWidget* parent = nullptr);

    QString countText() const;
    // The colour the count is drawn in for the current appearance.
    QColor countColor() const;
    void setCount(qsizetype count);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyCountColor();

    DynamicColor m_color;
    qsizetype m_count = 0;
    BrandLabel* m_countLabel;
};
