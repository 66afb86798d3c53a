/*
 * Seeds a new workspace through the services, one kind of record at a time. Sites come first,
 * because the assets, cables, turnover lines and punch items need a site id from them; the team
 * and the invites need only the workspace. Every create is awaited before the next starts, so rows
 * arrive one by one in list order. A null service skips its kind, and without the sites service
 * nothing is seeded. An exception from any create ends the seeding at that point and passes to the
 * caller.
 */
#include "screenshots/DemoWorkspace.h"

#include "app/AppServices.h"
#include "services/AssetsService.h"
#include "services/CablesService.h"
#include "services/PunchService.h"
#include "services/SitesService.h"
#include "services/TurnoverService.h"
#include "services/TeamService.h"

#include <QDate>
#include <QList>

namespace DemoWorkspace {

namespace {

// Payloads are built before each co_await: GCC 12 mishandles temporaries that
// live across a suspension point.

QCoro::Task<QList<Site>> seedSites(SitesService& service, QUuid organizationId) {
    // These are inserted in the listed order: Eastgate, Maple Ridge, then Harbor Point.
    const QList<SiteInsert> inserts{
        {organizationId, QStringLiteral("Eastgate Distribution Center"),
         QStringLiteral("9 Eastgate Industrial Pkwy"), Site::Status::closed},
        {organizationId, QStringLiteral("Maple Ridge Elementary"),
         QStringLiteral("44 Maple Ridge Rd"), Site::Status::pending},
        {organizationId, QStringLiteral("Harbor Point Offices"),
         QStringLiteral("120 Harbor Point Dr, Suite 400"), Site::Status::active},
    };
    QList<Site> sites;
    for (const SiteInsert& insert : inserts) {
        const Site site = co_await service.create(insert);
        // Prepending reverses the order, so the result is Harbor Point, Maple Ridge, Eastgate, and
        // first() is the last site created, the active one.
        sites.prepend(site);
    }
    co_return sites;
}

QCoro::Task<void> seedAssets(AssetsService& service, QUuid organizationId, QUuid siteId) {
    const QList<AssetInsert> inserts{
        {organizationId, siteId, QStringLiteral("Door Reader"), QStringLiteral("R40 iCLASS"),
         QStringLiteral("HID-55310"), QString(), QStringLiteral("Stair B door"),
         Asset::Status::issue, QStringLiteral("Reader drops credentials in cold weather.")},
        {organizationId, siteId, QStringLiteral("Network Switch"), QStringLiteral("GS728TPP"),
         QStringLiteral("4T21A7C9"), QStringLiteral("10.20.0.2"), QStringLiteral("IDF 2"),
         Asset::Status::pending, QString()},
        {organizationId, siteId, QStringLiteral("IP Camera"), QStringLiteral("P3265-LVE"),
         QStringLiteral("ACCC8E0012"), QStringLiteral("10.20.0.21"),
         QStringLiteral("Lobby entrance"), Asset::Status::installed, QString()},
    };
    // Each create result is discarded; only the row it stores matters.
    for (const AssetInsert& insert : inserts)
        co_await service.create(insert);
}

QCoro::Task<void> seedCables(CablesService& service, QUuid organizationId, QUuid siteId) {
    const QList<CableInsert> inserts{
        {organizationId, siteId, QStringLiteral("MDF rack 1"), QStringLiteral("IDF 2 patch panel"),
         QStringLiteral("Fiber (Multi-Mode)"), 240.0, QStringLiteral("FB-01"), QString()},
        {organizationId, siteId, QStringLiteral("IDF 2 switch port 14"),
         QStringLiteral("Stair B reader"), QStringLiteral("CAT6"), 85.0, QString(), QString()},
        {organizationId, siteId, QStringLiteral("IDF 2 switch port 3"),
         QStringLiteral("Lobby camera"), QStringLiteral("CAT6A"), 132.0, QStringLiteral("C-103"),
         QStringLiteral("Plenum rated through the lobby ceiling.")},
    };
    for (const CableInsert& insert : inserts)
        co_await service.create(insert);
}

QCoro::Task<void> seedTurnover(TurnoverService& service, QUuid organizationId, QUuid siteId) {
    const QStringList lines = TurnoverItem::defaultTemplate();
    QList<TurnoverInsert> inserts;
    for (qsizetype i = 0; i < lines.size(); ++i)
        inserts.append({organizationId, siteId, lines.at(i), i < 2, qint64(i)});
    // The extra lines continue the numbering after the template, at lines.size() and lines.size()
    // + 1, which is 5 and 6 for the five template lines. They stay last if the template grows.
    inserts.append({organizationId, siteId, QStringLiteral("As-built drawings of the IDF 2 rack"),
                    true, qint64(lines.size())});
    inserts.append({organizationId, siteId,
                    QStringLiteral("Camera retention verified at 30 days on the NVR"), false,
                    qint64(lines.size() + 1)});
    for (const TurnoverInsert& insert : inserts)
        co_await service.create(insert);
}

QCoro::Task<void> seedTeam(TeamService& service, QUuid organizationId) {
    const QList<TeamMemberInsert> inserts{
        {organizationId, QStringLiteral("Dana Whitfield"), QStringLiteral("dana@example.com"),
         QStringLiteral("site_lead"), QStringLiteral("555-0142"), {}},
        {organizationId, QStringLiteral("Marcus Oyelaran"), QString(),
         QStringLiteral("field_tech"), QStringLiteral("555-0177"), {}},
        {organizationId, QStringLiteral("Priya Natarajan"), QStringLiteral("priya@example.com"),
         QStringLiteral("project_manager"), QString(), {}},
        {organizationId, QStringLiteral("Sal Brennan"), QStringLiteral("sal@example.com"),
         QStringLiteral("Fire alarm sub"), QString(), {}},
    };
    for (const TeamMemberInsert& insert : inserts) {
        QCoro::Task<TeamMember> creating = service.create(insert);
        co_await creating;
    }
    // Pairs of email and role; each pair becomes one pending invite for the workspace.
    const QList<std::pair<QString, Role>> invites{
        {QStringLiteral("jordan@example.com"), Role::fieldTech},
        {QStringLiteral("kim@example.com"), Role::clientViewer},
    };
    for (const auto& [email, role] : invites) {
        QCoro::Task<void> inviting = service.createInvite(organizationId, email, role, 7);
        co_await inviting;
    }
}

// Due days around today, so some items show as overdue and one is due today.
QCoro::Task<void> seedPunchItems(PunchService& service, QUuid organizationId,
                                 const QList<Site>& sites) {
    // Every punch item needs a site, so with no sites none are created.
    if (sites.isEmpty())
        co_return;
    const QUuid harbor = sites.first().id;
    // With only one site, the items meant for Maple Ridge go to Harbor Point instead.
    const QUuid maple = sites.size() > 1 ? sites.at(1).id : harbor;
    // Due dates are relative to the day of the run: 6, 3 and 1 days past, today, 5 days ahead, and
    // one item with no due date.
    const QDate today = QDate::currentDate();
    using Priority = PunchItem::Priority;
    using Status = PunchItem::Status;
    const QList<PunchInsert> inserts{
        {organizationId, harbor, QStringLiteral("Firestop the cable penetration at IDF 2"),
         QStringLiteral("Cabling"), Priority::medium, Status::resolved,
         QStringLiteral("Marcus Lee"), today.addDays(-6), QString()},
        {organizationId, harbor, QStringLiteral("Replace cracked dome housing"),
         QStringLiteral("Video"), Priority::high, Status::resolved, QStringLiteral("Dana Ortiz"),
         std::nullopt, QStringLiteral("Housing cracked during ceiling work.")},
        {organizationId, maple, QStringLiteral("Intercom volume too low at the front gate"),
         QStringLiteral("Intercom"), Priority::low, Status::open, QString(), today.addDays(-1),
         QString()},
        {organizationId, harbor, QStringLiteral("Label the IDF 2 patch panel"),
         QStringLiteral("Cabling"), Priority::medium, Status::open, QString(), today, QString()},
        {organizationId, harbor, QStringLiteral("Lobby camera washes out at night"),
         QStringLiteral("Video"), Priority::high, Status::open, QStringLiteral("Marcus Lee"),
         today.addDays(5), QStringLiteral("IR reflects off the glass; move the mount 30 cm in.")},
        {organizationId, harbor, QStringLiteral("Stair B reader drops credentials"),
         QStringLiteral("Access control"), Priority::critical, Status::open,
         QStringLiteral("Dana Ortiz"), today.addDays(-3),
         QStringLiteral("Fails below 5 °C; swap for the heated model.")},
    };
    for (const PunchInsert& insert : inserts)
        co_await service.create(insert);
}

} // namespace

// Entry point. The site-bound kinds all go to the first site of the reversed list, and the punch
// items get the whole list.
QCoro::Task<void> seed(AppServices& services, QUuid organizationId) {
    if (!services.sites)
        co_return;
    const QList<Site> sites = co_await seedSites(*services.sites, organizationId);
    // When no site was created, a null QUuid is passed on, and the site-bound seeders still run
    // with it.
    const QUuid firstSite = sites.isEmpty() ? QUuid() : sites.first().id;
    if (services.assets)
        co_await seedAssets(*services.assets, organizationId, firstSite);
    if (services.cables)
        co_await seedCables(*services.cables, organizationId, firstSite);
    if (services.turnover)
        co_await seedTurnover(*services.turnover, organizationId, firstSite);
    if (services.team)
        co_await seedTeam(*services.team, organizationId);
    if (services.punch)
        co_await seedPunchItems(*services.punch, organizationId, sites);
}

} // namespace DemoWorkspace
