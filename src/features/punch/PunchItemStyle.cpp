/*
 * Maps a punch item's priority and status to pill cells, each with the enumeration's display name
 * as its label and a brand colour picked per case.
 */
#include "features/punch/PunchItemStyle.h"

#include "models/Enumeration.h"

PillCell punchPriorityPill(PunchItem::Priority priority) {
    switch (priority) {
    case PunchItem::Priority::critical:
        return {displayName(priority), Brand::danger};
    case PunchItem::Priority::high:
        return {displayName(priority), Brand::warn};
    case PunchItem::Priority::medium:
        return {displayName(priority), Brand::primary};
    case PunchItem::Priority::low:
        break;
    }
    // Low is as quiet as secondary text.
    return {displayName(priority), Brand::textMuted};
}

// Only the open status is shown in warn; every other status is shown as success.
PillCell punchStatusPill(PunchItem::Status status) {
    return {displayName(status),
            status == PunchItem::Status::open ? Brand::warn : Brand::success};
}
