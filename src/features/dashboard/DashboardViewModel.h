#pragma once

#include "backend/AuthSession.h"
#include "models/Asset.h"
#include "models/PunchItem.h"
#include "models/Site.h"
#include "models/TurnoverItem.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <functional>
#include <optional>

class AssetsService;
class Clock;
class PunchService;
class SitesService;
class TurnoverService;

// The dashboard's state: every site, asset, punch item and checklist line of
// the workspace, read one list after the other, and the counts derived from
// them each time they are asked for. A section that fails to load keeps its
// earlier rows and leaves one line in `lastErrors`.
class DashboardViewModel : public QObject {
    Q_OBJECT
public:
    struct Services {
        SitesService& sites;
        AssetsService& assets;
        PunchService& punch;
        TurnoverService& turnover;
    };
    // Where each failed section's line goes besides `lastErrors`.
    using ConsoleWriter = std::function<void(const QString& line)>;

    DashboardViewModel(Services services, Clock& clock, QTimeZone zone,
                       ConsoleWriter console = writeToStandardOutput, QObject* parent = nullptr);

    const QList<Site>& sites() const { return m_sites; }
    const QList<Asset>& assets() const { return m_assets; }
    const QList<PunchItem>& punch() const { return m_punch; }
    const QList<TurnoverItem>& turnover() const { return m_turnover; }
    bool isLoading() const { return m_isLoading; }
    const QStringList& lastErrors() const { return m_lastErrors; }

    // Completed checklist lines over all of them; 0 for none.
    double readinessScore() const;
    // The whole percent of complete lines ("58%" for 29 of 50), worked out in
    // integers so that no rounding of the score loses a percent.
    QString readinessText() const;
    qsizetype openPunch() const;
    qsizetype openCritical() const;
    qsizetype overdue() const;
    qsizetype issueAssets() const;
    qsizetype pendingAssets() const;

    // "Good morning", "Good afternoon" or "Good evening" by the hour of the
    // clock in the zone, then ", " and the part of the e-mail before its first
    // "@" when that part is not empty.
    QString greeting(const std::optional<AuthUser>& user) const;

    // Never fails: each section's failure ends in `lastErrors`. A load that a
    // newer one overtakes stops requesting and drops what it still receives.
    QCoro::Task<void> load(QUuid organizationId);

    static void writeToStandardOutput(const QString& line);

Q_SIGNALS:
    // A list was replaced; every count may have changed.
    void listsChanged();
    void loadingChanged();
    void lastErrorsChanged();

private:
    // Awaits one section's request and takes its rows, or notes its failure in
    // `errors`; false when the load must stop (the model is gone or a newer
    // load started).
    template <typename Record>
    QCoro::Task<bool> loadSection(QCoro::Task<QList<Record>> request,
                                  QList<Record> DashboardViewModel::*list, QString section,
                                  quint64 load, QStringList* errors);
    void setLoading(bool loading);
    void setLastErrors(QStringList errors);

    Services m_services;
    Clock& m_clock;
    QTimeZone m_zone;
    ConsoleWriter m_console;

    QList<Site> m_sites;
    QList<Asset> m_assets;
    QList<PunchItem> m_punch;
    QList<TurnoverItem> m_turnover;
    bool m_isLoading = false;
    QStringList m_lastErrors;
    quint64 m_newestLoad = 0;
};
