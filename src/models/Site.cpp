/*
 * Maps a site row to and from JSON and builds the bodies that create and edit a site. The row form
 * keeps absent and empty addresses apart, while both request bodies always carry an address text.
 */
#include "models/Site.h"

#include "models/JsonWriter.h"
#include "models/RecordHash.h"

using namespace Qt::StringLiterals;

Site Site::fromJson(const JsonReader& r) {
    return Site{
        r.uuid("id"_L1),
        r.uuid("organization_id"_L1),
        r.string("name"_L1),
        r.optionalString("address"_L1),
        r.enumeration<Status>("status"_L1),
        r.optionalDate("created_at"_L1),
    };
}

QJsonObject Site::toJson() const {
    // An absent address leaves the key out; an empty one writes "".
    return JsonWriter()
        .uuid("id"_L1, id)
        .uuid("organization_id"_L1, organizationId)
        .string("name"_L1, name)
        .optionalString("address"_L1, address)
        .enumeration("status"_L1, status)
        .optionalDate("created_at"_L1, createdAt)
        .take();
}

QJsonObject SiteInsert::toJson() const {
    return JsonWriter()
        .uuid("organization_id"_L1, organizationId)
        .string("name"_L1, name)
        .string("address"_L1, address)
        .enumeration("status"_L1, status)
        .take();
}

QJsonObject SiteUpdate::toJson() const {
    return JsonWriter()
        .string("name"_L1, name)
        .string("address"_L1, address)
        .enumeration("status"_L1, status)
        .take();
}

size_t qHash(const Site& r, size_t seed) {
    // Hashes every field compared by ==, with status hashed by its underlying value.
    return record_hash::combine(seed, r.id, r.organizationId, r.name, r.address, r.status,
                                r.createdAt);
}
