#pragma once

#include "models/JsonReader.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QTimeZone>
#include <QString>
#include <QUuid>

#include <optional>

// A defect, callback or field issue raised at a site (a row of "punch_items").
struct PunchItem {
    enum class Priority { critical, high, medium, low };
    enum class Status { open, resolved };

    QUuid id{};
    QUuid organizationId{};
    QUuid siteId{};
    QString title{};
    std::optional<QString> category{};
    Priority priority = Priority::medium;
    Status status = Status::open;
    // Free text (a name, not a member id).
    std::optional<QString> assignee{};
    // A calendar day: the day picked is the day stored and shown in every zone.
    std::optional<QDate> dueDate{};
    std::optional<QString> notes{};
    std::optional<QDateTime> createdAt{};
    std::optional<QDateTime> updatedAt{};

    // Open, with a due day before today. Due dates are calendar days, so
    // "today" is the user's own date: an item due today is not overdue yet
    // in any zone, and becomes so when the user's day after it begins.
    bool isOverdueOn(QDate today) const;
    // Today is the date of `now` in `zone`.
    bool isOverdueAt(const QDateTime& now,
                     const QTimeZone& zone = QTimeZone::systemTimeZone()) const;
    // Now, in the system's zone.
    bool isOverdue() const;

    static PunchItem fromJson(const JsonReader& r);
    QJsonObject toJson() const;
    bool operator==(const PunchItem&) const = default;
};

// Over all fields, consistent with ==.
size_t qHash(const PunchItem& record, size_t seed = 0);

// From the most urgent to the least; sorting and pickers follow this order.
template <> struct EnumCases<PunchItem::Priority> {
    static constexpr const char* typeName = "Priority";
    static constexpr std::array<EnumCase<PunchItem::Priority>, 4> cases{{
        {PunchItem::Priority::critical, QLatin1StringView("critical"),
         QLatin1StringView("Critical")},
        {PunchItem::Priority::high, QLatin1StringView("high"), QLatin1StringView("High")},
        {PunchItem::Priority::medium, QLatin1StringView("medium"), QLatin1StringView("Medium")},
        {PunchItem::Priority::low, QLatin1StringView("low"), QLatin1StringView("Low")},
    }};
};

template <> struct EnumCases<PunchItem::Status> {
    static constexpr const char* typeName = "Status";
    static constexpr std::array<EnumCase<PunchItem::Status>, 2> cases{{
        {PunchItem::Status::open, QLatin1StringView("open"), QLatin1StringView("Open")},
        {PunchItem::Status::resolved, QLatin1StringView("resolved"), QLatin1StringView("Resolved")},
    }};
};

// Creates a punch item. "due_date" goes as "yyyy-MM-dd", only when set.
struct PunchInsert {
    QUuid organizationId{};
    QUuid siteId{};
    QString title{};
    QString category{};
    PunchItem::Priority priority = PunchItem::Priority::medium;
    PunchItem::Status status = PunchItem::Status::open;
    QString assignee{};
    std::optional<QDate> dueDate{};
    QString notes{};

    QJsonObject toJson() const;
    bool operator==(const PunchInsert&) const = default;
};

// Rewrites an item's columns; without a due date the stored one stays as it is.
struct PunchUpdate {
    QUuid siteId{};
    QString title{};
    QString category{};
    PunchItem::Priority priority = PunchItem::Priority::medium;
    PunchItem::Status status = PunchItem::Status::open;
    QString assignee{};
    std::optional<QDate> dueDate{};
    QString notes{};

    QJsonObject toJson() const;
    bool operator==(const PunchUpdate&) const = default;
};
