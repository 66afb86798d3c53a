/*
 * Reads, writes and hashes a membership row. Every id is required and only created_at may be
 * missing, in which case toJson leaves that key out.
 */
#include "models/OrganizationMember.h"

#include "models/JsonWriter.h"
#include "models/RecordHash.h"

using namespace Qt::StringLiterals;

OrganizationMember OrganizationMember::fromJson(const JsonReader& r) {
    // The reads follow the struct's field order because the initialiser is positional.
    return OrganizationMember{
        r.uuid("id"_L1),
        r.uuid("organization_id"_L1),
        r.uuid("user_id"_L1),
        r.enumeration<Role>("role"_L1),
        r.optionalDate("created_at"_L1),
    };
}

QJsonObject OrganizationMember::toJson() const {
    return JsonWriter()
        .uuid("id"_L1, id)
        .uuid("organization_id"_L1, organizationId)
        .uuid("user_id"_L1, userId)
        .enumeration("role"_L1, role)
        .optionalDate("created_at"_L1, createdAt)
        .take();
}

size_t qHash(const OrganizationMember& r, size_t seed) {
    return record_hash::combine(seed, r.id, r.organizationId, r.userId, r.role, r.createdAt);
}
