#pragma once

#include "models/CableType.h"
#include "models/JsonReader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// A cable run between two locations at a site (a row of "cable_runs").
struct Cable {
    QUuid id{};
    QUuid organizationId{};
    QUuid siteId{};
    QString fromLocation{};
    QString toLocation{};
    // Free text, kept as stored; normally a CableType raw value.
    QString cableType{};
    std::optional<double> lengthFt{};
    QString label{};
    QString notes{};
    std::optional<QDateTime> createdAt{};

    static Cable fromJson(const JsonReader& r);
    // Fails with EncodingError when the length is not a finite number.
    QJsonObject toJson() const;
    bool operator==(const Cable&) const = default;
};

// Over all fields, consistent with ==.
size_t qHash(const Cable& record, size_t seed = 0);

// Creates a cable run. "length_ft" only when set; a non-finite length fails
// with EncodingError before any request exists.
struct CableInsert {
    QUuid organizationId{};
    QUuid siteId{};
    QString fromLocation{};
    QString toLocation{};
    QString cableType{};
    std::optional<double> lengthFt{};
    QString label{};
    QString notes{};

    QJsonObject toJson() const;
    bool operator==(const CableInsert&) const = default;
};

// Rewrites a run's columns; without a length the stored length stays as it is.
struct CableUpdate {
    QUuid siteId{};
    QString fromLocation{};
    QString toLocation{};
    QString cableType{};
    std::optional<double> lengthFt{};
    QString label{};
    QString notes{};

    QJsonObject toJson() const;
    bool operator==(const CableUpdate&) const = default;
};
