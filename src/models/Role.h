#pragma once

#include "models/Enumeration.h"

// A member's role in a workspace. It decides what the program offers its
// holder; what the backend allows each role is the backend's own.
enum class Role {
    owner,
    admin,
    projectManager,
    siteLead,
    fieldTech,
    subcontractor,
    clientViewer,
    readOnly,
    member,
};

template <> struct EnumCases<Role> {
    static constexpr const char* typeName = "Role";
    static constexpr std::array<EnumCase<Role>, 9> cases{{
        {Role::owner, QLatin1StringView("owner"), QLatin1StringView("Owner")},
        {Role::admin, QLatin1StringView("admin"), QLatin1StringView("Admin")},
        {Role::projectManager, QLatin1StringView("project_manager"),
         QLatin1StringView("Project Manager")},
        {Role::siteLead, QLatin1StringView("site_lead"), QLatin1StringView("Site Lead")},
        {Role::fieldTech, QLatin1StringView("field_tech"), QLatin1StringView("Field Tech")},
        {Role::subcontractor, QLatin1StringView("subcontractor"),
         QLatin1StringView("Subcontractor")},
        {Role::clientViewer, QLatin1StringView("client_viewer"),
         QLatin1StringView("Client Viewer")},
        {Role::readOnly, QLatin1StringView("read_only"), QLatin1StringView("Read Only")},
        {Role::member, QLatin1StringView("member"), QLatin1StringView("Member")},
    }};
};

// Creating, editing and deleting records, resolving punch items, seeding a checklist.
bool canWrite(Role role);
// Adding and removing photos.
bool canUploadFiles(Role role);
// Saving the workspace and company names.
bool canManageProject(Role role);
// Seeing, sending and revoking invitations.
bool canManageTeam(Role role);

// The display name of a role text that may name no role: a role's display name,
// else the text unchanged.
QString roleDisplayName(QStringView text);
