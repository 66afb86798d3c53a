#pragma once

#include "models/JsonReader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// A person on the workspace's roster (a row of "team_members"). Not tied to a
// sign-in account; its role label grants nothing in the program.
struct TeamMember {
    QUuid id{};
    QUuid organizationId{};
    QString name{};
    QString email{};
    // Free text, normally a Role raw value.
    QString role{};
    QString phone{};
    // Order matters: lists with the same ids in another order differ.
    QList<QUuid> siteIds{};
    std::optional<QDateTime> createdAt{};
    std::optional<QDateTime> updatedAt{};

    // The role's display name when the label is a role raw value exactly, else
    // the label unchanged.
    QString roleDisplay() const;

    static TeamMember fromJson(const JsonReader& r);
    QJsonObject toJson() const;
    bool operator==(const TeamMember&) const = default;
};

// Over all fields, consistent with ==.
size_t qHash(const TeamMember& record, size_t seed = 0);

// Adds a roster entry; every key is always sent ("site_ids" as [] when empty).
struct TeamMemberInsert {
    QUuid organizationId{};
    QString name{};
    QString email{};
    QString role{};
    QString phone{};
    QList<QUuid> siteIds{};

    QJsonObject toJson() const;
    bool operator==(const TeamMemberInsert&) const = default;
};

// Rewrites all five editable columns of a roster entry.
struct TeamMemberUpdate {
    QString name{};
    QString email{};
    QString role{};
    QString phone{};
    QList<QUuid> siteIds{};

    QJsonObject toJson() const;
    bool operator==(const TeamMemberUpdate&) const = default;
};
