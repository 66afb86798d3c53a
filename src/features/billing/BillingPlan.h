#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One subscription plan as the billing screen shows it. The plans are the
// screen's own fixed texts; what a workspace is subscribed to lives in the web
// billing portal.
struct BillingPlan {
    QString name;
    QString price;
    QStringList features;
    bool highlighted = false;

    static QList<BillingPlan> all();
    // The highlighted plan's badge.
    static QString badgeText();
};
