/*
 * Each operation is forwarded to a RecordTable over the "assets" table, ordered on created_at. Its
 * virtual methods wrap this one member and add no state of their own.
 */
#include "services/AssetsService.h"

#include "services/SupabaseService.h"

AssetsService::AssetsService(BackendClient& client)
    : m_table(client, QStringLiteral("assets"), Order{QStringLiteral("created_at"), false},
              QStringLiteral("asset")) {}

// A function-local static, built on first call from SupabaseService's shared client and kept until
// the program exits.
AssetsService& AssetsService::shared() {
    static AssetsService instance(SupabaseService::shared().client());
    return instance;
}

QCoro::Task<QList<Asset>> AssetsService::list(QUuid organizationId, std::optional<QUuid> siteId) {
    return m_table.listForWorkspace(organizationId, siteId);
}

QCoro::Task<Asset> AssetsService::create(AssetInsert insert) {
    return m_table.create(std::move(insert));
}

QCoro::Task<Asset> AssetsService::update(QUuid id, AssetUpdate changes) {
    return m_table.update(id, std::move(changes));
}

QCoro::Task<void> AssetsService::remove(QUuid id) {
    return m_table.remove(id);
}
