#pragma once

#include "models/Organization.h"
#include "models/OrganizationMember.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <utility>

class BackendClient;

// The signed-in user's workspace and membership, the first workspace, and the
// workspace's names. Keeps no workspace of its own: every call asks the backend.
//
// Operations are virtual so screen tests can hand in a fake.
class OrganizationService {
public:
    explicit OrganizationService(BackendClient& client);
    virtual ~OrganizationService() = default;

    // The one instance over SupabaseService's client, made on first use.
    static OrganizationService& shared();

    // The user's oldest membership (by creation time, undated ones last) and its
    // workspace; none without a signed-in user, a membership or its workspace.
    virtual QCoro::Task<std::optional<std::pair<Organization, OrganizationMember>>> fetchPrimary();

    // Creates a workspace named exactly `name` with the user as its member, and
    // reads it back. Fails with "Organization created but could not be loaded."
    // when the new row cannot be read.
    virtual QCoro::Task<Organization> createFirstOrganization(QString name);

    // Saves the names; without a company name the stored one is kept. When the
    // backend returns no row (its rules refused the change quietly), the
    // workspace comes back as passed in.
    virtual QCoro::Task<Organization> update(Organization organization, QString name,
                                             std::optional<QString> companyName);

private:
    BackendClient& m_client;
};
