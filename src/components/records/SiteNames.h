#pragma once

#include "components/records/RecordColumn.h"
#include "models/Site.h"

#include <QList>
#include <QUuid>

// The Site column of the asset, cable and punch tables: the name of the first
// loaded site with the id, "—" for a site not among them.
inline QString siteNameIn(const QList<Site>& sites, const QUuid& siteId) {
    for (const Site& site : sites) {
        if (site.id == siteId)
            return site.name;
    }
    return CellText::kDash.toString();
}
