#pragma once

#include "models/JsonReader.h"
#include "models/Role.h"

#include <QDateTime>
#include <QJsonObject>
#include <QUuid>

#include <optional>

// A membership tying a signed-in user to a workspace (a row of
// "organization_members"). Only the program's reads touch it.
struct OrganizationMember {
    QUuid id{};
    QUuid organizationId{};
    QUuid userId{};
    Role role = Role::member;
    std::optional<QDateTime> createdAt{};

    static OrganizationMember fromJson(const JsonReader& r);
    QJsonObject toJson() const;
    bool operator==(const OrganizationMember&) const = default;
};

// Over all fields, consistent with ==.
size_t qHash(const OrganizationMember& record, size_t seed = 0);
