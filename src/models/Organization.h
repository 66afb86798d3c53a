#pragma once

#include "models/JsonReader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// A workspace (a row of "organizations").
struct Organization {
    QUuid id{};
    QString name{};
    std::optional<QString> slug{};
    std::optional<QString> companyName{};
    std::optional<QString> logoUrl{};
    std::optional<QString> logoPath{};
    std::optional<QDateTime> createdAt{};

    // The company name when set and not empty, else the workspace name.
    QString displayName() const;

    static Organization fromJson(const JsonReader& r);
    QJsonObject toJson() const;
    bool operator==(const Organization&) const = default;
};

// Over all fields, consistent with ==.
size_t qHash(const Organization& record, size_t seed = 0);
