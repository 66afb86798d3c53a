/*
 * Forwards each cable-run operation to one RecordTable over "cable_runs", which lists newest first
 * by creation time and names an empty write reply "cable run"; these methods add nothing of their
 * own.
 */
#include "services/CablesService.h"

#include "services/SupabaseService.h"

CablesService::CablesService(BackendClient& client)
    : m_table(client, QStringLiteral("cable_runs"), Order{QStringLiteral("created_at"), false},
              QStringLiteral("cable run")) {}

CablesService& CablesService::shared() {
    static CablesService instance(SupabaseService::shared().client());
    return instance;
}

// Returns the table's task without awaiting it; the arguments were taken by value into that
// coroutine, so nothing points back into this frame.
QCoro::Task<QList<Cable>> CablesService::list(QUuid organizationId, std::optional<QUuid> siteId) {
    return m_table.listForWorkspace(organizationId, siteId);
}

QCoro::Task<Cable> CablesService::create(CableInsert insert) {
    return m_table.create(std::move(insert));
}

QCoro::Task<Cable> CablesService::update(QUuid id, CableUpdate changes) {
    return m_table.update(id, std::move(changes));
}

QCoro::Task<void> CablesService::remove(QUuid id) {
    return m_table.remove(id);
}
