/*
 * Converts roster rows between the backend's JSON columns and the TeamMember structs, and hashes a
 * whole record. The full record writes every column, including id and both timestamps. The insert
 * leaves out id and the timestamps, and the update also leaves out organization_id, so an update
 * never moves an entry to another workspace.
 */
#include "models/TeamMember.h"

#include "models/JsonWriter.h"
#include "models/RecordHash.h"
#include "models/Role.h"

using namespace Qt::StringLiterals;

QString TeamMember::roleDisplay() const {
    return roleDisplayName(role);
}

// The initializer is positional and must follow TeamMember's declaration order; name, email, role
// and phone are all QString, so swapping two of them still compiles.
TeamMember TeamMember::fromJson(const JsonReader& r) {
    return TeamMember{
        r.uuid("id"_L1),
        r.uuid("organization_id"_L1),
        r.string("name"_L1),
        r.string("email"_L1),
        r.string("role"_L1),
        r.string("phone"_L1),
        r.uuidList("site_ids"_L1),
        r.optionalDate("created_at"_L1),
        r.optionalDate("updated_at"_L1),
    };
}

QJsonObject TeamMember::toJson() const {
    return JsonWriter()
        .uuid("id"_L1, id)
        .uuid("organization_id"_L1, organizationId)
        .string("name"_L1, name)
        .string("email"_L1, email)
        .string("role"_L1, role)
        .string("phone"_L1, phone)
        .uuidList("site_ids"_L1, siteIds)
        .optionalDate("created_at"_L1, createdAt)
        .optionalDate("updated_at"_L1, updatedAt)
        .take();
}

QJsonObject TeamMemberInsert::toJson() const {
    return JsonWriter()
        .uuid("organization_id"_L1, organizationId)
        .string("name"_L1, name)
        .string("email"_L1, email)
        .string("role"_L1, role)
        .string("phone"_L1, phone)
        .uuidList("site_ids"_L1, siteIds)
        .take();
}

QJsonObject TeamMemberUpdate::toJson() const {
    return JsonWriter()
        .string("name"_L1, name)
        .string("email"_L1, email)
        .string("role"_L1, role)
        .string("phone"_L1, phone)
        .uuidList("site_ids"_L1, siteIds)
        .take();
}

// Hashes exactly the fields that the defaulted == compares, so equal records hash equally; a field
// added to the struct belongs here too.
size_t qHash(const TeamMember& r, size_t seed) {
    return record_hash::combine(seed, r.id, r.organizationId, r.name, r.email, r.role, r.phone,
                                r.siteIds, r.createdAt, r.updatedAt);
}
