#pragma once

#include "models/Site.h"

#include <QUuid>

#include <variant>

// What the site editor hands back: a new site, or an existing site's id with its changes.
struct SiteEditorUpdate {
    QUuid id;
    SiteUpdate changes;
};
using SiteEditorResult = std::variant<SiteInsert, SiteEditorUpdate>;
