#pragma once

#include "theme/Brand.h"
#include "theme/BrandCard.h"

class QLabel;

// One of the dashboard's four counts: a tinted icon tile, the value in large
// bold digits and the title under it.
class DashboardStatCard : public BrandCard {
    Q_OBJECT
public:
    DashboardStatCard(const QString& title, const QString& icon, const DynamicColor& color,
                      QWidget* parent = nullptr);

    QString value() const;
    void setValue(const QString& value);

private:
    QLabel* m_value;
};
