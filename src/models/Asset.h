#pragma once

#include "models/JsonReader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// A device installed at a site (a row of "assets").
struct Asset {
    enum class Status { pending, installed, issue };

    QUuid id{};
    QUuid organizationId{};
    QUuid siteId{};
    std::optional<QString> type{};
    std::optional<QString> model{};
    std::optional<QString> serial{};
    // Free text; never validated or parsed.
    std::optional<QString> ip{};
    std::optional<QString> location{};
    Status status = Status::pending;
    std::optional<QString> notes{};
    std::optional<QDateTime> createdAt{};
    std::optional<QDateTime> updatedAt{};

    static Asset fromJson(const JsonReader& r);
    QJsonObject toJson() const;
    bool operator==(const Asset&) const = default;
};

// Over all fields, consistent with ==.
size_t qHash(const Asset& record, size_t seed = 0);

template <> struct EnumCases<Asset::Status> {
    static constexpr const char* typeName = "Status";
    static constexpr std::array<EnumCase<Asset::Status>, 3> cases{{
        {Asset::Status::pending, QLatin1StringView("pending"), QLatin1StringView("Pending")},
        {Asset::Status::installed, QLatin1StringView("installed"), QLatin1StringView("Installed")},
        {Asset::Status::issue, QLatin1StringView("issue"), QLatin1StringView("Issue")},
    }};
};

// Creates an asset. All nine keys are always sent; blank texts go as "".
struct AssetInsert {
    QUuid organizationId{};
    QUuid siteId{};
    QString type{};
    QString model{};
    QString serial{};
    QString ip{};
    QString location{};
    Asset::Status status = Asset::Status::pending;
    QString notes{};

    QJsonObject toJson() const;
    bool operator==(const AssetInsert&) const = default;
};

// Rewrites all eight editable columns of an asset, changed or not.
struct AssetUpdate {
    QUuid siteId{};
    QString type{};
    QString model{};
    QString serial{};
    QString ip{};
    QString location{};
    Asset::Status status = Asset::Status::pending;
    QString notes{};

    QJsonObject toJson() const;
    bool operator==(const AssetUpdate&) const = default;
};
