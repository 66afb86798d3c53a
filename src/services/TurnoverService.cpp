/*
 * Forwards each checklist operation to one RecordTable over the turnover_checklist table, which
 * orders rows by sort_order. seedTemplate adds to this: it stores the default template lines one
 * by one through create and then rereads the site's checklist. shared() builds a single instance
 * on first call, over the client that SupabaseService holds.
 */
#include "services/TurnoverService.h"

#include "services/SupabaseService.h"

TurnoverService::TurnoverService(BackendClient& client)
    : m_table(client, QStringLiteral("turnover_checklist"),
              Order{QStringLiteral("sort_order"), true}, QStringLiteral("turnover item")) {}

TurnoverService& TurnoverService::shared() {
    static TurnoverService instance(SupabaseService::shared().client());
    return instance;
}

QCoro::Task<QList<TurnoverItem>> TurnoverService::list(QUuid organizationId,
                                                       std::optional<QUuid> siteId) {
    return m_table.listForWorkspace(organizationId, siteId);
}

QCoro::Task<TurnoverItem> TurnoverService::create(TurnoverInsert insert) {
    return m_table.create(std::move(insert));
}

QCoro::Task<TurnoverItem> TurnoverService::update(QUuid id, TurnoverUpdate changes) {
    return m_table.update(id, std::move(changes));
}

QCoro::Task<void> TurnoverService::remove(QUuid id) {
    return m_table.remove(id);
}

QCoro::Task<QList<TurnoverItem>> TurnoverService::seedTemplate(QUuid organizationId, QUuid siteId) {
    const QStringList lines = TurnoverItem::defaultTemplate();
    // Each line's sort order is its index in the template, so stored lines keep the template's
    // order; the third line gets 2.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // One at a time, through create, so each line is checked as a user's
        // own would be and a failure stops the rest.
        TurnoverInsert line{organizationId, siteId, lines.at(i), false, qint64(i)};
        // Awaited before the next line starts, so an exception from one insert skips every later
        // line.
        co_await create(std::move(line));
    }
    // The reread returns every row of the site, including rows that were there before seeding.
    co_return co_await list(organizationId, siteId);
}
