#pragma once

#include "models/JsonReader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// A job site of a workspace (a row of "sites").
struct Site {
    enum class Status { active, pending, closed };

    QUuid id{};
    QUuid organizationId{};
    QString name{};
    // No address and an empty address are different values.
    std::optional<QString> address{};
    Status status = Status::active;
    std::optional<QDateTime> createdAt{};

    static Site fromJson(const JsonReader& r);
    QJsonObject toJson() const;
    bool operator==(const Site&) const = default;
};

// Over all fields, consistent with ==.
size_t qHash(const Site& record, size_t seed = 0);

template <> struct EnumCases<Site::Status> {
    static constexpr const char* typeName = "Status";
    static constexpr std::array<EnumCase<Site::Status>, 3> cases{{
        {Site::Status::active, QLatin1StringView("active"), QLatin1StringView("Active")},
        {Site::Status::pending, QLatin1StringView("pending"), QLatin1StringView("Pending")},
        {Site::Status::closed, QLatin1StringView("closed"), QLatin1StringView("Closed")},
    }};
};

// Creates a site. Every key is always sent; a site without an address sends "".
struct SiteInsert {
    QUuid organizationId{};
    QString name{};
    QString address{};
    Site::Status status = Site::Status::active;

    QJsonObject toJson() const;
    bool operator==(const SiteInsert&) const = default;
};

// Rewrites a site's three editable columns; the row is picked by id in the request.
struct SiteUpdate {
    QString name{};
    QString address{};
    Site::Status status = Site::Status::active;

    QJsonObject toJson() const;
    bool operator==(const SiteUpdate&) const = default;
};
