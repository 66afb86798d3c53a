#pragma once

#include "models/Cable.h"
#include "services/RecordTable.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QUuid>

#include <optional>

class BackendClient;

// The cable runs at the workspace's sites, newest first.
//
// Operations are virtual so screen tests can hand in a fake; C++ reserves
// `delete`, so the record's delete is `remove`.
class CablesService {
public:
    explicit CablesService(BackendClient& client);
    virtual ~CablesService() = default;

    // The one instance over SupabaseService's client, made on first use.
    static CablesService& shared();

    // Without a site, the rows of every site of the workspace.
    virtual QCoro::Task<QList<Cable>> list(QUuid organizationId,
                                           std::optional<QUuid> siteId = std::nullopt);
    virtual QCoro::Task<Cable> create(CableInsert insert);
    virtual QCoro::Task<Cable> update(QUuid id, CableUpdate changes);
    virtual QCoro::Task<void> remove(QUuid id);

private:
    RecordTable<Cable> m_table;
};
