#pragma once

#include "components/records/RecordColumn.h"
#include "models/Site.h"

// The label and pill colour of a site's status, shared by the filter, the
// table and the editor.
PillCell siteStatusPill(Site::Status status);
