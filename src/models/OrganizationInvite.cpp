/*
 * Converts an invitation row to and from JSON and hashes it. The role goes through the Role
 * raw-value table, while status stays plain text, so isPending compares text.
 */
#include "models/OrganizationInvite.h"

#include "models/JsonWriter.h"
#include "models/RecordHash.h"

using namespace Qt::StringLiterals;

OrganizationInvite OrganizationInvite::fromJson(const JsonReader& r) {
    // The reads follow the struct declaration because the initialiser is positional. Email and
    // status are required texts; token and both timestamps may be absent.
    return OrganizationInvite{
        r.uuid("id"_L1),
        r.uuid("organization_id"_L1),
        r.string("email"_L1),
        r.enumeration<Role>("role"_L1),
        r.optionalString("token"_L1),
        r.string("status"_L1),
        r.optionalDate("expires_at"_L1),
        r.optionalDate("created_at"_L1),
    };
}

QJsonObject OrganizationInvite::toJson() const {
    return JsonWriter()
        .uuid("id"_L1, id)
        .uuid("organization_id"_L1, organizationId)
        .string("email"_L1, email)
        .enumeration("role"_L1, role)
        .optionalString("token"_L1, token)
        .string("status"_L1, status)
        .optionalDate("expires_at"_L1, expiresAt)
        .optionalDate("created_at"_L1, createdAt)
        .take();
}

size_t qHash(const OrganizationInvite& r, size_t seed) {
    return record_hash::combine(seed, r.id, r.organizationId, r.email, r.role, r.token, r.status,
                                r.expiresAt, r.createdAt);
}
