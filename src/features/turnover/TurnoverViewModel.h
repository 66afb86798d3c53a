#pragma once

#include "models/Site.h"
#include "models/TurnoverItem.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <exception>
#include <optional>

class SitesService;
class TurnoverService;

// The turnover screen's state: the workspace's sites, the one whose closeout
// checklist is on show, and that checklist in its stored order.
//
// Loads overlap (a site change or a refresh while one runs); only the newest
// counts, so a slow answer for a site no longer chosen never shows under
// another site. Writes patch the list only while their site is still chosen.
class TurnoverViewModel : public QObject {
    Q_OBJECT
public:
    TurnoverViewModel(TurnoverService& checklist, SitesService& sites, QObject* parent = nullptr);

    const QList<TurnoverItem>& items() const { return m_items; }
    const QList<Site>& sites() const { return m_sites; }
    const std::optional<QUuid>& selectedSiteId() const { return m_selectedSiteId; }
    void setSelectedSiteId(std::optional<QUuid> siteId);
    // The chosen site's name; none when nothing is chosen or the site is not listed.
    std::optional<QString> selectedSiteName() const;

    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& error() const { return m_error; }
    void setError(std::optional<QString> error);
    // Stores the failure's readable description (write failures).
    void setError(const std::exception_ptr& failure);

    // Share of ticked items, 0 to 1; 0 for an empty list.
    double completion() const;
    // The whole percent done, counted in integers so that 29 of 50 reads 58,
    // not the 57 that floating-point 0.58 × 100 truncates to.
    int percentDone() const;

    // Never fails: a failure ends in `error` and on standard output.
    QCoro::Task<void> load(QUuid organizationId);
    // These do nothing without a chosen site, fail with the service's error
    // and then leave the list as it was.
    QCoro::Task<void> seedDefaults(QUuid organizationId);
    QCoro::Task<void> add(QString item, QUuid organizationId);
    QCoro::Task<void> toggle(TurnoverItem item);
    QCoro::Task<void> remove(TurnoverItem item);

Q_SIGNALS:
    void itemsChanged();
    void sitesChanged();
    // The user or a load chose another site.
    void selectedSiteChanged();
    void loadingChanged();
    void errorChanged();

private:
    qsizetype doneCount() const;
    bool isCurrent(quint64 load) const { return load == m_newestLoad; }
    void setLoading(bool loading);
    void failLoad(const std::exception_ptr& failure);
    void setItems(QList<TurnoverItem> items);

    TurnoverService& m_checklist;
    SitesService& m_sitesService;
    QList<TurnoverItem> m_items;
    QList<Site> m_sites;
    std::optional<QUuid> m_selectedSiteId;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    quint64 m_newestLoad = 0;
};
