#pragma once

#include "models/JsonReader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One line of a site's closeout checklist (a row of "turnover_checklist").
struct TurnoverItem {
    QUuid id{};
    QUuid organizationId{};
    QUuid siteId{};
    QString item{};
    bool complete = false;
    // Position in the site's checklist; any integer, not necessarily unique.
    qint64 sortOrder = 0;
    std::optional<QDateTime> createdAt{};

    // The five lines a site's checklist is seeded with, in order.
    static const QStringList& defaultTemplate();

    static TurnoverItem fromJson(const JsonReader& r);
    QJsonObject toJson() const;
    bool operator==(const TurnoverItem&) const = default;
};

// Over all fields, consistent with ==.
size_t qHash(const TurnoverItem& record, size_t seed = 0);

// Creates a checklist line; "complete" is always sent, also when false.
struct TurnoverInsert {
    QUuid organizationId{};
    QUuid siteId{};
    QString item{};
    bool complete = false;
    qint64 sortOrder = 0;

    QJsonObject toJson() const;
    bool operator==(const TurnoverInsert&) const = default;
};

// Rewrites a line's text, flag and position together.
struct TurnoverUpdate {
    QString item{};
    bool complete = false;
    qint64 sortOrder = 0;

    QJsonObject toJson() const;
    bool operator==(const TurnoverUpdate&) const = default;
};
