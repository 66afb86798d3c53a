/*
 * Forwards punch-item operations to a RecordTable over "punch_items", newest first by creation
 * time, with an empty write reply named "punch item"; resolve is the one operation it adds.
 */
#include "services/PunchService.h"

#include "models/JsonWriter.h"
#include "services/SupabaseService.h"

PunchService::PunchService(BackendClient& client)
    : m_table(client, QStringLiteral("punch_items"), Order{QStringLiteral("created_at"), false},
              QStringLiteral("punch item")) {}

PunchService& PunchService::shared() {
    static PunchService instance(SupabaseService::shared().client());
    return instance;
}

QCoro::Task<QList<PunchItem>> PunchService::list(QUuid organizationId,
                                                 std::optional<QUuid> siteId) {
    return m_table.listForWorkspace(organizationId, siteId);
}

QCoro::Task<PunchItem> PunchService::create(PunchInsert insert) {
    return m_table.create(std::move(insert));
}

QCoro::Task<PunchItem> PunchService::update(QUuid id, PunchUpdate changes) {
    return m_table.update(id, std::move(changes));
}

QCoro::Task<void> PunchService::remove(QUuid id) {
    return m_table.remove(id);
}

QCoro::Task<PunchItem> PunchService::resolve(QUuid id) {
    // Goes through patch with a hand-built body holding only "status" set to resolved, rather than
    // through a PunchUpdate, so no other column is sent.
    return m_table.patch(
        id,
        JsonWriter().enumeration(QLatin1StringView("status"), PunchItem::Status::resolved).take());
}
