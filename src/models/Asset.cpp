/*
 * Maps asset rows to and from JSON under the "assets" column names. fromJson reads each column
 * through JsonReader into the struct in declaration order. toJson writes the same keys back. The
 * insert and update forms send only the columns a client supplies, as plain strings.
 */
#include "models/Asset.h"

#include "models/JsonWriter.h"
#include "models/RecordHash.h"

using namespace Qt::StringLiterals;

// The braced initialiser fills fields in declaration order, so these reads must stay in the
// struct's field order. The three ids are required, and a missing or null id fails decoding; the
// texts and timestamps may be absent or null.
Asset Asset::fromJson(const JsonReader& r) {
    return Asset{
        r.uuid("id"_L1),
        r.uuid("organization_id"_L1),
        r.uuid("site_id"_L1),
        r.optionalString("type"_L1),
        r.optionalString("model"_L1),
        r.optionalString("serial"_L1),
        r.optionalString("ip"_L1),
        r.optionalString("location"_L1),
        r.enumeration<Status>("status"_L1),
        r.optionalString("notes"_L1),
        r.optionalDate("created_at"_L1),
        r.optionalDate("updated_at"_L1),
    };
}

QJsonObject Asset::toJson() const {
    return JsonWriter()
        .uuid("id"_L1, id)
        .uuid("organization_id"_L1, organizationId)
        .uuid("site_id"_L1, siteId)
        .optionalString("type"_L1, type)
        .optionalString("model"_L1, model)
        .optionalString("serial"_L1, serial)
        .optionalString("ip"_L1, ip)
        .optionalString("location"_L1, location)
        .enumeration("status"_L1, status)
        .optionalString("notes"_L1, notes)
        .optionalDate("created_at"_L1, createdAt)
        .optionalDate("updated_at"_L1, updatedAt)
        .take();
}

QJsonObject AssetInsert::toJson() const {
    return JsonWriter()
        .uuid("organization_id"_L1, organizationId)
        .uuid("site_id"_L1, siteId)
        .string("type"_L1, type)
        .string("model"_L1, model)
        .string("serial"_L1, serial)
        .string("ip"_L1, ip)
        .string("location"_L1, location)
        .enumeration("status"_L1, status)
        .string("notes"_L1, notes)
        .take();
}

// Sends neither the id nor organization_id, so an update can move an asset to another site but
// leaves its organisation as stored.
QJsonObject AssetUpdate::toJson() const {
    return JsonWriter()
        .uuid("site_id"_L1, siteId)
        .string("type"_L1, type)
        .string("model"_L1, model)
        .string("serial"_L1, serial)
        .string("ip"_L1, ip)
        .string("location"_L1, location)
        .enumeration("status"_L1, status)
        .string("notes"_L1, notes)
        .take();
}

// Hashes every field that == compares, so equal assets always hash alike.
size_t qHash(const Asset& r, size_t seed) {
    return record_hash::combine(seed, r.id, r.organizationId, r.siteId, r.type, r.model, r.serial,
                                r.ip, r.location, r.status, r.notes, r.createdAt, r.updatedAt);
}
