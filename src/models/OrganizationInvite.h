#pragma once

#include "models/JsonReader.h"
#include "models/Role.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// An e-mail invitation into a workspace (a row of "organization_invites").
struct OrganizationInvite {
    QUuid id{};
    QUuid organizationId{};
    QString email{};
    Role role = Role::member;
    std::optional<QString> token{};
    // Free text set by the backend; the roster shows only "pending" ones.
    QString status{};
    std::optional<QDateTime> expiresAt{};
    std::optional<QDateTime> createdAt{};

    bool isPending() const { return status == QLatin1StringView("pending"); }

    static OrganizationInvite fromJson(const JsonReader& r);
    QJsonObject toJson() const;
    bool operator==(const OrganizationInvite&) const = default;
};

// Over all fields, consistent with ==.
size_t qHash(const OrganizationInvite& record, size_t seed = 0);
