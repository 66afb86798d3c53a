#pragma once

#include "models/Cable.h"

#include <QUuid>

#include <variant>

// What the cable editor hands back: a new run, or an existing run's id with its changes.
struct CableEditorUpdate {
    QUuid id;
    CableUpdate changes;
};
using CableEditorResult = std::variant<CableInsert, CableEditorUpdate>;
