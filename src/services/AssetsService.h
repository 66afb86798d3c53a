#pragma once

#include "models/Asset.h"
#include "services/RecordTable.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QUuid>

#include <optional>

class BackendClient;

// The devices installed at the workspace's sites, newest first.
//
// Operations are virtual so screen tests can hand in a fake; C++ reserves
// `delete`, so the record's delete is `remove`.
class AssetsService {
public:
    explicit AssetsService(BackendClient& client);
    virtual ~AssetsService() = default;

    // The one instance over SupabaseService's client, made on first use.
    static AssetsService& shared();

    // Without a site, the rows of every site of the workspace.
    virtual QCoro::Task<QList<Asset>> list(QUuid organizationId,
                                           std::optional<QUuid> siteId = std::nullopt);
    virtual QCoro::Task<Asset> create(AssetInsert insert);
    virtual QCoro::Task<Asset> update(QUuid id, AssetUpdate changes);
    virtual QCoro::Task<void> remove(QUuid id);

private:
    RecordTable<Asset> m_table;
};
