#pragma once

#include "components/records/RecordColumn.h"
#include "models/PunchItem.h"

// The labels and pill colours of a punch item's priority and status.
PillCell punchPriorityPill(PunchItem::Priority priority);
PillCell punchStatusPill(PunchItem::Status status);
