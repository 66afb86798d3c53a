/*
 * Passes the workspace lookup to the organization service unchanged; the loader adds nothing of
 * its own.
 */
#include "app/OrganizationLoader.h"

#include "services/OrganizationService.h"

OrganizationLoader::~OrganizationLoader() = default;

QCoro::Task<std::optional<std::pair<Organization, OrganizationMember>>>
ServiceOrganizationLoader::fetchPrimary() {
    return m_service.fetchPrimary();
}
