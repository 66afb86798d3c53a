/*
 * Passes each site operation straight to a RecordTable over "sites", ordered newest first by
 * creation time, with an empty write reply named "site".
 */
#include "services/SitesService.h"

#include "services/SupabaseService.h"

SitesService::SitesService(BackendClient& client)
    : m_table(client, QStringLiteral("sites"), Order{QStringLiteral("created_at"), false},
              QStringLiteral("site")) {}

SitesService& SitesService::shared() {
    static SitesService instance(SupabaseService::shared().client());
    return instance;
}

// Sites are listed by workspace only, so listForWorkspace runs with its site left empty.
QCoro::Task<QList<Site>> SitesService::list(QUuid organizationId) {
    return m_table.listForWorkspace(organizationId);
}

QCoro::Task<Site> SitesService::create(SiteInsert insert) {
    return m_table.create(std::move(insert));
}

QCoro::Task<Site> SitesService::update(QUuid id, SiteUpdate changes) {
    return m_table.update(id, std::move(changes));
}

QCoro::Task<void> SitesService::remove(QUuid id) {
    return m_table.remove(id);
}
