#pragma once

#include "models/Asset.h"

#include <QUuid>

#include <variant>

// What the asset editor hands back: a new asset, or an existing asset's id with its changes.
struct AssetEditorUpdate {
    QUuid id;
    AssetUpdate changes;
};
using AssetEditorResult = std::variant<AssetInsert, AssetEditorUpdate>;
