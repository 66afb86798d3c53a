#pragma once

#include "models/PunchItem.h"

#include <QUuid>

#include <variant>

// What the punch-item editor hands back: a new item, or an existing item's id
// with its changes.
struct PunchEditorUpdate {
    QUuid id;
    PunchUpdate changes;
};
using PunchEditorResult = std::variant<PunchInsert, PunchEditorUpdate>;
