#pragma once

#include "components/records/RecordColumn.h"
#include "models/Asset.h"

// The label and pill colour of an asset's status.
PillCell assetStatusPill(Asset::Status status);
