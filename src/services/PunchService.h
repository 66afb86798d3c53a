#pragma once

#include "models/PunchItem.h"
#include "services/RecordTable.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QUuid>

#include <optional>

class BackendClient;

// The punch items raised at the workspace's sites, newest first.
//
// Operations are virtual so screen tests can hand in a fake; C++ reserves
// `delete`, so the record's delete is `remove`.
class PunchService {
public:
    explicit PunchService(BackendClient& client);
    virtual ~PunchService() = default;

    // The one instance over SupabaseService's client, made on first use.
    static PunchService& shared();

    // Without a site, the rows of every site of the workspace.
    virtual QCoro::Task<QList<PunchItem>> list(QUuid organizationId,
                                               std::optional<QUuid> siteId = std::nullopt);
    virtual QCoro::Task<PunchItem> create(PunchInsert insert);
    virtual QCoro::Task<PunchItem> update(QUuid id, PunchUpdate changes);
    virtual QCoro::Task<void> remove(QUuid id);
    // Writes only the status, so edits made elsewhere meanwhile survive.
    virtual QCoro::Task<PunchItem> resolve(QUuid id);

private:
    RecordTable<PunchItem> m_table;
};
