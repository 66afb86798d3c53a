/*
 * Reads and writes the signed-in user's workspace through the backend client, keeping no state but
 * that client. fetchPrimary takes the user from the stored session, picks their oldest membership,
 * then loads that membership's workspace in a second select. createFirstOrganization calls a
 * procedure for the new id and reads the row back, and update writes the names, falling back to
 * the passed workspace when the reply holds no row.
 */
#include "services/OrganizationService.h"

#include "backend/BackendClient.h"
#include "errors/TWError.h"
#include "models/JsonReader.h"
#include "models/JsonWriter.h"
#include "services/SupabaseService.h"

namespace {

// The one table name used by both workspace selects and the update.
const QString kOrganizations = QStringLiteral("organizations");

// The reply of "create_first_organization": only the new id is read.
struct CreatedOrganization {
    QUuid id;
    static CreatedOrganization fromJson(const JsonReader& r) {
        return {r.uuid(QLatin1StringView("id"))};
    }
};

} // namespace

OrganizationService::OrganizationService(BackendClient& client) : m_client(client) {}

OrganizationService& OrganizationService::shared() {
    static OrganizationService instance(SupabaseService::shared().client());
    return instance;
}

QCoro::Task<std::optional<std::pair<Organization, OrganizationMember>>>
OrganizationService::fetchPrimary() {
    // The user comes from the kept session; reading it from the secret store
    // once is no request to the backend.
    co_await m_client.auth().loadStoredSession();
    const std::optional<AuthUser> user = m_client.auth().currentUser();
    // Without a user, no select is made and the result is empty.
    if (!user)
        co_return std::nullopt;

    // Braced lists and aggregates are built outside the awaits: GCC 12
    // destroys such a temporary inside a co_await expression twice.
    const QList<Filter> byUser{Filter::eq(QStringLiteral("user_id"), user->id)};
    const Order oldestFirst{QStringLiteral("created_at"), true};
    const QList<OrganizationMember> memberships =
        json::decodeList<OrganizationMember>(co_await m_client.database().select(
            QStringLiteral("organization_members"), byUser, oldestFirst));
    if (memberships.isEmpty())
        co_return std::nullopt;
    // The select sorts by created_at ascending, so the first row is the oldest membership; the
    // reference stays valid because memberships lives to the end of the coroutine.
    const OrganizationMember& membership = memberships.first();

    const QList<Filter> byMembership{Filter::eq(QStringLiteral("id"), membership.organizationId)};
    const QList<Organization> organizations = json::decodeList<Organization>(
        co_await m_client.database().select(kOrganizations, byMembership, std::nullopt, 1));
    if (organizations.isEmpty())
        co_return std::nullopt;
    co_return std::make_pair(organizations.first(), membership);
}

QCoro::Task<Organization> OrganizationService::createFirstOrganization(QString name) {
    // The name goes out unchanged as "org_name"; nothing trims or checks it here.
    const QJsonObject args = JsonWriter().string(QLatin1StringView("org_name"), name).take();
    const CreatedOrganization created = json::decodeObject<CreatedOrganization>(
        co_await m_client.database().rpc(QStringLiteral("create_first_organization"), args));

    const QList<Filter> byId{Filter::eq(QStringLiteral("id"), created.id)};
    const QList<Organization> organizations = json::decodeList<Organization>(
        co_await m_client.database().select(kOrganizations, byId, std::nullopt, 1));
    if (organizations.isEmpty())
        throw TWError::message(QStringLiteral("Organization created but could not be loaded."));
    co_return organizations.first();
}

QCoro::Task<Organization> OrganizationService::update(Organization organization, QString name,
                                                      std::optional<QString> companyName) {
    const QJsonObject changes = JsonWriter()
                                    .string(QLatin1StringView("name"), name)
                                    .optionalString(QLatin1StringView("company_name"), companyName)
                                    .take();
    const QList<Organization> rows = json::decodeList<Organization>(
        co_await m_client.database().update(kOrganizations, organization.id, changes));
    // Returning the argument means the caller cannot tell a refused change from a saved one.
    if (rows.isEmpty())
        co_return organization;
    co_return rows.first();
}
