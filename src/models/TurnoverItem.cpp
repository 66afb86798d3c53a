/*
 * Converts closeout checklist lines between the backend's JSON columns and the TurnoverItem
 * structs, and hashes a whole line. It also provides the fixed template that new checklists start
 * from. The insert carries neither id nor created_at, and the update carries neither
 * organization_id nor site_id, so editing a line never moves it to another site.
 */
#include "models/TurnoverItem.h"

#include "models/JsonWriter.h"
#include "models/RecordHash.h"

using namespace Qt::StringLiterals;

// A function-local static, built once on first call; every caller gets a reference to the same
// list, so it must not be modified.
const QStringList& TurnoverItem::defaultTemplate() {
    static const QStringList lines{
        QStringLiteral("Site walkthrough complete"),
        QStringLiteral("All assets installed and labeled"),
        QStringLiteral("Punch list resolved"),
        QStringLiteral("Documentation delivered to client"),
        QStringLiteral("Client signoff received"),
    };
    return lines;
}

// The values are positional and follow the struct's declaration order; sort_order is read as
// 64-bit to fit the qint64 field.
TurnoverItem TurnoverItem::fromJson(const JsonReader& r) {
    return TurnoverItem{
        r.uuid("id"_L1),
        r.uuid("organization_id"_L1),
        r.uuid("site_id"_L1),
        r.string("item"_L1),
        r.boolean("complete"_L1),
        r.integer64("sort_order"_L1),
        r.optionalDate("created_at"_L1),
    };
}

QJsonObject TurnoverItem::toJson() const {
    return JsonWriter()
        .uuid("id"_L1, id)
        .uuid("organization_id"_L1, organizationId)
        .uuid("site_id"_L1, siteId)
        .string("item"_L1, item)
        .boolean("complete"_L1, complete)
        .integer("sort_order"_L1, sortOrder)
        .optionalDate("created_at"_L1, createdAt)
        .take();
}

QJsonObject TurnoverInsert::toJson() const {
    return JsonWriter()
        .uuid("organization_id"_L1, organizationId)
        .uuid("site_id"_L1, siteId)
        .string("item"_L1, item)
        .boolean("complete"_L1, complete)
        .integer("sort_order"_L1, sortOrder)
        .take();
}

// Only text, flag and position are sent; all three are always written, so a partial edit must
// start from the line's current values.
QJsonObject TurnoverUpdate::toJson() const {
    return JsonWriter()
        .string("item"_L1, item)
        .boolean("complete"_L1, complete)
        .integer("sort_order"_L1, sortOrder)
        .take();
}

// Covers the same seven fields that the defaulted == compares.
size_t qHash(const TurnoverItem& r, size_t seed) {
    return record_hash::combine(seed, r.id, r.organizationId, r.siteId, r.item, r.complete,
                                r.sortOrder, r.createdAt);
}
