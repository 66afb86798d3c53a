/*
 * Answers what each role may do in the program and turns role text into a display name.
 */
#include "models/Role.h"

bool canWrite(Role role) {
    // Every role is listed and there is no default, so a compiler warning about unhandled
    // enumerators can point to a newly added role.
    switch (role) {
    case Role::owner:
    case Role::admin:
    case Role::projectManager:
    case Role::siteLead:
    case Role::fieldTech:
    case Role::subcontractor:
        return true;
    case Role::clientViewer:
    case Role::readOnly:
    case Role::member:
        break;
    }
    return false;
}

// A separate question from canWrite, although the roles coincide today.
bool canUploadFiles(Role role) {
    switch (role) {
    case Role::owner:
    case Role::admin:
    case Role::projectManager:
    case Role::siteLead:
    case Role::fieldTech:
    case Role::subcontractor:
        return true;
    case Role::clientViewer:
    case Role::readOnly:
    case Role::member:
        break;
    }
    return false;
}

bool canManageProject(Role role) {
    return role == Role::owner || role == Role::admin || role == Role::projectManager;
}

bool canManageTeam(Role role) {
    return role == Role::owner || role == Role::admin;
}

QString roleDisplayName(QStringView text) {
    // For example "site_lead" gives "Site Lead", while text naming no role, such as "guest", comes
    // back unchanged.
    if (const auto role = fromRaw<Role>(text))
        return displayName(*role);
    return text.toString();
}
