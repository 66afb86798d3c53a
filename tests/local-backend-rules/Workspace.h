#pragma once

#include "Api.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace rules {

// The nine membership roles and the four things the row rules let them do.
struct RolePermissions {
    const char* role;
    bool canWrite;
    bool canUploadFiles;
    bool canManageProject;
    bool canManageTeam;
};

inline constexpr RolePermissions kRoles[] = {
    {"owner", true, true, true, true},
    {"admin", true, true, true, true},
    {"project_manager", true, true, true, false},
    {"site_lead", true, true, false, false},
    {"field_tech", true, true, false, false},
    {"subcontractor", true, true, false, false},
    {"client_viewer", false, false, false, false},
    {"read_only", false, false, false, false},
    {"member", false, false, false, false},
};

// A member of the shared workspace, or the outsider (role empty), who belongs
// only to a workspace of their own.
struct Actor {
    QString role;
    User user;
};

// One workspace with a user in each role, plus an outsider with a workspace of
// their own. Built once per test program: signing up ten users is the slow part.
struct Workspace {
    QString id;
    QString siteId;
    std::vector<Actor> members; // in the order of kRoles
    Actor outsider;
    QString outsiderWorkspaceId;

    static const Workspace& shared();
    const User& owner() const { return members.front().user; }
};

// Rows put straight into the database, bypassing the rules, as targets for the
// operations under test. Each returns the new row's id.
namespace seed {
QString site(const QString& workspace);
QString record(const QString& table, const QString& workspace, const QString& site);
QString photoRow(const QString& workspace, const QString& entityId);
QString invite(const QString& workspace, const QString& email);
// Stores a small file under the workspace's folder and returns its path.
QString object(const QString& workspace);
QString membership(const QString& workspace, const QString& userId, const QString& role);
} // namespace seed

// A new random id in the upper-case text form the desktop client writes.
QString newId();

} // namespace rules
