#pragma once

#include "models/Site.h"
#include "services/RecordTable.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QUuid>

class BackendClient;

// The workspace's job sites, newest first.
//
// Operations are virtual so screen tests can hand in a fake; C++ reserves
// `delete`, so the record's delete is `remove`.
class SitesService {
public:
    explicit SitesService(BackendClient& client);
    virtual ~SitesService() = default;

    // The one instance over SupabaseService's client, made on first use.
    static SitesService& shared();

    virtual QCoro::Task<QList<Site>> list(QUuid organizationId);
    virtual QCoro::Task<Site> create(SiteInsert insert);
    virtual QCoro::Task<Site> update(QUuid id, SiteUpdate changes);
    virtual QCoro::Task<void> remove(QUuid id);

private:
    RecordTable<Site> m_table;
};
