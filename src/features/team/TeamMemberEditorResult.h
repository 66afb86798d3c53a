#pragma once

#include "models/TeamMember.h"

#include <QUuid>

#include <variant>

// What the member editor hands back: a new roster entry, or an existing
// entry's id with its changes.
struct TeamMemberEditorUpdate {
    QUuid id;
    TeamMemberUpdate changes;
};
using TeamMemberEditorResult = std::variant<TeamMemberInsert, TeamMemberEditorUpdate>;
