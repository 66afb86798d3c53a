/*
 * Maps an asset status to its pill text and colour: pending warns, installed shows success, and
 * issue or any other value falls through to danger.
 */
#include "features/assets/AssetStatusStyle.h"

#include "models/Enumeration.h"

PillCell assetStatusPill(Asset::Status status) {
    switch (status) {
    case Asset::Status::pending:
        return {displayName(status), Brand::warn};
    case Asset::Status::installed:
        return {displayName(status), Brand::success};
    case Asset::Status::issue:
        break;
    }
    return {displayName(status), Brand::danger};
}
