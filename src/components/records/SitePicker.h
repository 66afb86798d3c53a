#pragma once

#include "models/Site.h"

#include "components/ElidingComboBox.h"

#include <QUuid>

#include <optional>

// The editors' site choice: "Select a site…" for none, then the given sites
// in their order. A chosen site that is not among them (a record of a site
// not loaded) stays chosen, shown as its own entry, until the user picks
// another, so saving untouched keeps it. A long name ends in "…".
class SitePicker : public ElidingComboBox {
    Q_OBJECT
public:
    explicit SitePicker(QWidget* parent = nullptr);

    std::optional<QUuid> siteId() const { return m_siteId; }
    void setSiteId(std::optional<QUuid> siteId);
    // Lists `sites`, keeping the chosen site.
    void setSites(const QList<Site>& sites);

    static inline const QString kNoSite = QStringLiteral("Select a site\u2026");
    static inline const QString kUnlistedSite = QStringLiteral("Site not in the list");

Q_SIGNALS:
    void siteIdChanged();

private:
    void rebuild();

    QList<Site> m_sites;
    std::optional<QUuid> m_siteId;
};
