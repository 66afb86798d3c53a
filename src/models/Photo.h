#pragma once

#include "models/JsonReader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// A stored image file attached to an asset, a punch item or a site (a row of
// "photos"; the file itself lies in the storage bucket "photos").
struct Photo {
    enum class EntityType { asset, punchItem, site };

    QUuid id{};
    QUuid organizationId{};
    QString storagePath{};
    std::optional<QString> fileName{};
    EntityType entityType = EntityType::asset;
    QUuid entityId{};
    std::optional<QUuid> uploadedBy{};
    std::optional<QDateTime> createdAt{};

    static Photo fromJson(const JsonReader& r);
    QJsonObject toJson() const;
    bool operator==(const Photo&) const = default;
};

// Over all fields, consistent with ==.
size_t qHash(const Photo& record, size_t seed = 0);

// The raw value is also the second segment of a photo's storage path.
template <> struct EnumCases<Photo::EntityType> {
    static constexpr const char* typeName = "EntityType";
    static constexpr std::array<EnumCase<Photo::EntityType>, 3> cases{{
        {Photo::EntityType::asset, QLatin1StringView("asset"), QLatin1StringView("asset")},
        {Photo::EntityType::punchItem, QLatin1StringView("punch_item"),
         QLatin1StringView("punch_item")},
        {Photo::EntityType::site, QLatin1StringView("site"), QLatin1StringView("site")},
    }};
};

// Creates a photo's row after its file is stored. "file_name" only when set.
struct PhotoInsert {
    QUuid organizationId{};
    QString storagePath{};
    std::optional<QString> fileName{};
    Photo::EntityType entityType = Photo::EntityType::asset;
    QUuid entityId{};

    QJsonObject toJson() const;
    bool operator==(const PhotoInsert&) const = default;
};
