/*
 * Keeps the chosen site id as the source of truth and rebuilds the whole item list from it and the
 * loaded sites. Only user activation and setSiteId change the id and emit siteIdChanged; setSites
 * never does.
 */
#include "components/records/SitePicker.h"

#include <QSignalBlocker>

SitePicker::SitePicker(QWidget* parent) : ElidingComboBox(parent) {
    rebuild();
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QVariant data = itemData(index);
        const std::optional<QUuid> chosen =
            data.isValid() ? std::optional(data.toUuid()) : std::nullopt;
        // Row 0 carries no data, so choosing it reads as no site.
        if (chosen == m_siteId)
            return;
        m_siteId = chosen;
        rebuild();
        Q_EMIT siteIdChanged();
    });
}

void SitePicker::setSiteId(std::optional<QUuid> siteId) {
    if (siteId == m_siteId)
        return;
    m_siteId = siteId;
    rebuild();
    Q_EMIT siteIdChanged();
}

void SitePicker::setSites(const QList<Site>& sites) {
    m_sites = sites;
    rebuild();
}

void SitePicker::rebuild() {
    const QSignalBlocker blocker(this);
    clear();
    addItem(kNoSite);
    int current = 0;
    for (const Site& site : m_sites) {
        if (m_siteId && site.id == *m_siteId)
            current = count();
        addItem(site.name, site.id);
    }
    // A listed site always lands at row 1 or later, so row 0 here means the id was not found, and
    // it gets its own entry.
    if (m_siteId && current == 0) {
        current = count();
        addItem(kUnlistedSite, *m_siteId);
    }
    setCurrentIndex(current);
}
