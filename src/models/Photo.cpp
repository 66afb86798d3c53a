/*
 * Converts a photo row to and from JSON and builds the smaller body that creates one.
 * Photo::toJson writes every stored field, while PhotoInsert writes no id, uploader or creation
 * time.
 */
#include "models/Photo.h"

#include "models/JsonWriter.h"
#include "models/RecordHash.h"

using namespace Qt::StringLiterals;

Photo Photo::fromJson(const JsonReader& r) {
    return Photo{
        r.uuid("id"_L1),
        r.uuid("organization_id"_L1),
        r.string("storage_path"_L1),
        r.optionalString("file_name"_L1),
        r.enumeration<EntityType>("entity_type"_L1),
        r.uuid("entity_id"_L1),
        r.optionalUuid("uploaded_by"_L1),
        r.optionalDate("created_at"_L1),
    };
}

// entity_type is written as its raw value, so a punch item goes out as "punch_item", the same text
// used in the storage path.
QJsonObject Photo::toJson() const {
    return JsonWriter()
        .uuid("id"_L1, id)
        .uuid("organization_id"_L1, organizationId)
        .string("storage_path"_L1, storagePath)
        .optionalString("file_name"_L1, fileName)
        .enumeration("entity_type"_L1, entityType)
        .uuid("entity_id"_L1, entityId)
        .optionalUuid("uploaded_by"_L1, uploadedBy)
        .optionalDate("created_at"_L1, createdAt)
        .take();
}

QJsonObject PhotoInsert::toJson() const {
    return JsonWriter()
        .uuid("organization_id"_L1, organizationId)
        .string("storage_path"_L1, storagePath)
        .optionalString("file_name"_L1, fileName)
        .enumeration("entity_type"_L1, entityType)
        .uuid("entity_id"_L1, entityId)
        .take();
}

// Hashes every field that == compares, so equal photos share a hash.
size_t qHash(const Photo& r, size_t seed) {
    return record_hash::combine(seed, r.id, r.organizationId, r.storagePath, r.fileName,
                                r.entityType, r.entityId, r.uploadedBy, r.createdAt);
}
