#pragma once

#include "models/Organization.h"
#include "models/OrganizationMember.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

class OrganizationService;

// The seam through which the application state finds the signed-in user's
// workspace; tests pass a scripted one.
class OrganizationLoader {
public:
    virtual ~OrganizationLoader();
    // The oldest membership of the current user with its workspace; nothing
    // when there is none or the workspace cannot be read; throws on failure.
    virtual QCoro::Task<std::optional<std::pair<Organization, OrganizationMember>>>
    fetchPrimary() = 0;
};

class ServiceOrganizationLoader final : public OrganizationLoader {
public:
    explicit ServiceOrganizationLoader(OrganizationService& service) : m_service(service) {}
    QCoro::Task<std::optional<std::pair<Organization, OrganizationMember>>> fetchPrimary() override;

private:
    OrganizationService& m_service;
};
