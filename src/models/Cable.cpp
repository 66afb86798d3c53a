/*
 * Converts cable runs to and from JSON rows of "cable_runs". fromJson reads each column through
 * JsonReader, and toJson writes the same keys. The insert and update forms carry only client-set
 * columns. The length is the only number and goes through the optional number readers and writers.
 */
#include "models/Cable.h"

#include "models/JsonWriter.h"
#include "models/RecordHash.h"

using namespace Qt::StringLiterals;

// Unlike Asset, the location, type, label and notes texts are required strings: a missing key or a
// null fails decoding. Only the length and created_at may be absent or null.
Cable Cable::fromJson(const JsonReader& r) {
    return Cable{
        r.uuid("id"_L1),
        r.uuid("organization_id"_L1),
        r.uuid("site_id"_L1),
        r.string("from_location"_L1),
        r.string("to_location"_L1),
        r.string("cable_type"_L1),
        r.optionalNumber("length_ft"_L1),
        r.string("label"_L1),
        r.string("notes"_L1),
        r.optionalDate("created_at"_L1),
    };
}

// Uses the optional number writer for the length and plain string writers for the texts.
QJsonObject Cable::toJson() const {
    return JsonWriter()
        .uuid("id"_L1, id)
        .uuid("organization_id"_L1, organizationId)
        .uuid("site_id"_L1, siteId)
        .string("from_location"_L1, fromLocation)
        .string("to_location"_L1, toLocation)
        .string("cable_type"_L1, cableType)
        .optionalNumber("length_ft"_L1, lengthFt)
        .string("label"_L1, label)
        .string("notes"_L1, notes)
        .optionalDate("created_at"_L1, createdAt)
        .take();
}

QJsonObject CableInsert::toJson() const {
    return JsonWriter()
        .uuid("organization_id"_L1, organizationId)
        .uuid("site_id"_L1, siteId)
        .string("from_location"_L1, fromLocation)
        .string("to_location"_L1, toLocation)
        .string("cable_type"_L1, cableType)
        .optionalNumber("length_ft"_L1, lengthFt)
        .string("label"_L1, label)
        .string("notes"_L1, notes)
        .take();
}

// Leaves out id, organization_id and created_at, so these stay as stored.
QJsonObject CableUpdate::toJson() const {
    return JsonWriter()
        .uuid("site_id"_L1, siteId)
        .string("from_location"_L1, fromLocation)
        .string("to_location"_L1, toLocation)
        .string("cable_type"_L1, cableType)
        .optionalNumber("length_ft"_L1, lengthFt)
        .string("label"_L1, label)
        .string("notes"_L1, notes)
        .take();
}

// Covers every field that == compares, in declaration order, keeping equal runs hashed alike.
size_t qHash(const Cable& r, size_t seed) {
    return record_hash::combine(seed, r.id, r.organizationId, r.siteId, r.fromLocation,
                                r.toLocation, r.cableType, r.lengthFt, r.label, r.notes,
                                r.createdAt);
}
