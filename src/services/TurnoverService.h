#pragma once

#include "models/TurnoverItem.h"
#include "services/RecordTable.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QUuid>

#include <optional>

class BackendClient;

// Each site's closeout checklist, in checklist order.
//
// Operations are virtual so screen tests can hand in a fake; C++ reserves
// `delete`, so the record's delete is `remove`.
class TurnoverService {
public:
    explicit TurnoverService(BackendClient& client);
    virtual ~TurnoverService() = default;

    // The one instance over SupabaseService's client, made on first use.
    static TurnoverService& shared();

    // Without a site, the rows of every site of the workspace.
    virtual QCoro::Task<QList<TurnoverItem>> list(QUuid organizationId,
                                                  std::optional<QUuid> siteId = std::nullopt);
    virtual QCoro::Task<TurnoverItem> create(TurnoverInsert insert);
    virtual QCoro::Task<TurnoverItem> update(QUuid id, TurnoverUpdate changes);
    virtual QCoro::Task<void> remove(QUuid id);
    // Adds the five default lines (sort orders 0 to 4) whatever the site holds
    // already, then returns the site's whole checklist. The first failing
    // insert ends it; lines stored before it stay.
    virtual QCoro::Task<QList<TurnoverItem>> seedTemplate(QUuid organizationId, QUuid siteId);

private:
    RecordTable<TurnoverItem> m_table;
};
