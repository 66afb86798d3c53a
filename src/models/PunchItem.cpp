/*
 * Holds a punch item's overdue rules and its JSON mapping. The three overdue checks chain:
 * isOverdue takes the current UTC instant, isOverdueAt turns it into a calendar day in a zone, and
 * isOverdueOn compares that day with the due day. PunchInsert and PunchUpdate take plain texts, so
 * their text keys are always written.
 */
#include "models/PunchItem.h"

#include "models/JsonWriter.h"
#include "models/RecordHash.h"

using namespace Qt::StringLiterals;

bool PunchItem::isOverdueOn(QDate today) const {
    // A resolved item or one without a due day is never overdue. Due on the 10th, a today of the
    // 10th gives false and the 11th gives true.
    return dueDate && status == Status::open && *dueDate < today;
}

bool PunchItem::isOverdueAt(const QDateTime& now, const QTimeZone& zone) const {
    // The zone picks the day: 23:30 UTC read in a zone two hours ahead is already 01:30 of the
    // next day.
    return isOverdueOn(now.toTimeZone(zone).date());
}

bool PunchItem::isOverdue() const {
    return isOverdueAt(QDateTime::currentDateTimeUtc());
}

PunchItem PunchItem::fromJson(const JsonReader& r) {
    return PunchItem{
        r.uuid("id"_L1),
        r.uuid("organization_id"_L1),
        r.uuid("site_id"_L1),
        r.string("title"_L1),
        r.optionalString("category"_L1),
        r.enumeration<Priority>("priority"_L1),
        r.enumeration<Status>("status"_L1),
        r.optionalString("assignee"_L1),
        r.optionalDay("due_date"_L1),
        r.optionalString("notes"_L1),
        r.optionalDate("created_at"_L1),
        r.optionalDate("updated_at"_L1),
    };
}

QJsonObject PunchItem::toJson() const {
    return JsonWriter()
        .uuid("id"_L1, id)
        .uuid("organization_id"_L1, organizationId)
        .uuid("site_id"_L1, siteId)
        .string("title"_L1, title)
        .optionalString("category"_L1, category)
        .enumeration("priority"_L1, priority)
        .enumeration("status"_L1, status)
        .optionalString("assignee"_L1, assignee)
        .optionalDay("due_date"_L1, dueDate)
        .optionalString("notes"_L1, notes)
        .optionalDate("created_at"_L1, createdAt)
        .optionalDate("updated_at"_L1, updatedAt)
        .take();
}

QJsonObject PunchInsert::toJson() const {
    // Category, assignee and notes are written even when empty, as "".
    return JsonWriter()
        .uuid("organization_id"_L1, organizationId)
        .uuid("site_id"_L1, siteId)
        .string("title"_L1, title)
        .string("category"_L1, category)
        .enumeration("priority"_L1, priority)
        .enumeration("status"_L1, status)
        .string("assignee"_L1, assignee)
        .optionalDay("due_date"_L1, dueDate)
        .string("notes"_L1, notes)
        .take();
}

QJsonObject PunchUpdate::toJson() const {
    // No id or organization_id is written here. An empty text is still sent as "" rather than left
    // out.
    return JsonWriter()
        .uuid("site_id"_L1, siteId)
        .string("title"_L1, title)
        .string("category"_L1, category)
        .enumeration("priority"_L1, priority)
        .enumeration("status"_L1, status)
        .string("assignee"_L1, assignee)
        .optionalDay("due_date"_L1, dueDate)
        .string("notes"_L1, notes)
        .take();
}

size_t qHash(const PunchItem& r, size_t seed) {
    // Hashes every field that == compares, with the enums hashed by their underlying values.
    return record_hash::combine(seed, r.id, r.organizationId, r.siteId, r.title, r.category,
                                r.priority, r.status, r.assignee, r.dueDate, r.notes, r.createdAt,
                                r.updatedAt);
}
