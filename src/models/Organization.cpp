/*
 * Maps a workspace row to and from JSON through the shared reader and writer, and hashes it over
 * the same fields that == compares.
 */
#include "models/Organization.h"

#include "models/JsonWriter.h"
#include "models/RecordHash.h"

using namespace Qt::StringLiterals;

QString Organization::displayName() const {
    // An empty company name counts as unset: companyName "" with name "North" yields "North".
    if (companyName && !companyName->isEmpty())
        return *companyName;
    return name;
}

Organization Organization::fromJson(const JsonReader& r) {
    // The initialiser is positional, so these reads must stay in the struct's field order.
    return Organization{
        r.uuid("id"_L1),
        r.string("name"_L1),
        r.optionalString("slug"_L1),
        r.optionalString("company_name"_L1),
        r.optionalString("logo_url"_L1),
        r.optionalString("logo_path"_L1),
        r.optionalDate("created_at"_L1),
    };
}

QJsonObject Organization::toJson() const {
    return JsonWriter()
        .uuid("id"_L1, id)
        .string("name"_L1, name)
        .optionalString("slug"_L1, slug)
        .optionalString("company_name"_L1, companyName)
        .optionalString("logo_url"_L1, logoUrl)
        .optionalString("logo_path"_L1, logoPath)
        .optionalDate("created_at"_L1, createdAt)
        .take();
}

size_t qHash(const Organization& r, size_t seed) {
    return record_hash::combine(seed, r.id, r.name, r.slug, r.companyName, r.logoUrl, r.logoPath,
                                r.createdAt);
}
