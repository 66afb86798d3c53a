#include "features/sites/SiteStatusStyle.h"

#include "models/Enumeration.h"

PillCell siteStatusPill(Site::Status status) {
    // Closed is the desktop's plain grey, not a brand colour.
    static const DynamicColor grey = DynamicColor::fixed(QColor(0x8E, 0x8E, 0x93));
    switch (status) {
    case Site::Status::active:
        return {displayName(status), Brand::success};
    case Site::Status::pending:
        return {displayName(status), Brand::warn};
    case Site::Status::closed:
        break;
    }
    return {displayName(status), grey};
}
