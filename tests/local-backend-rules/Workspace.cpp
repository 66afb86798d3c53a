/*
 * Builds the shared test workspace and inserts seed rows directly as superuser. build signs up an
 * owner, has the backend create the workspace, then signs up one user per other role in kRoles and
 * inserts each membership, keeping members in kRoles order with the owner first; an outsider with
 * a workspace of their own and one site complete it. Most seed functions return the new row's id
 * through SeedDatabase::value, which throws when no row comes back; object returns the stored
 * path.
 */
#include "Workspace.h"

#include "SeedDatabase.h"
#include "support/TestBackend.h"

#include <QUuid>

#include <stdexcept>

namespace rules {

QString newId() {
    // Random on each call, so every workspace name and object path built from it differs.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

namespace {

QString createWorkspace(const User& user, const QString& name) {
    return tw::test::TestBackend::createWorkspace(user.token, name);
}

Workspace build() {
    Workspace w;
    const User owner = signUp();
    // Only the owner's workspace goes through the backend; the owner gets no seeded membership row
    // here, just the owner label in members.
    w.id = createWorkspace(owner, QStringLiteral("Rules ") + newId());
    w.members.push_back({QStringLiteral("owner"), owner});
    for (const RolePermissions& r : kRoles) {
        if (QLatin1String(r.role) == QLatin1String("owner"))
            continue;
        const User user = signUp();
        // Inserted as superuser, so the role is set without any invite flow.
        seed::membership(w.id, user.id, QString::fromLatin1(r.role));
        w.members.push_back({QString::fromLatin1(r.role), user});
    }
    w.outsider = {QString(), signUp()};
    w.outsiderWorkspaceId =
        createWorkspace(w.outsider.user, QStringLiteral("Elsewhere ") + newId());
    w.siteId = seed::site(w.id);
    return w;
}

} // namespace

const Workspace& Workspace::shared() {
    // Built on the first call and reused by every later call in the program; if build throws, the
    // next call tries again.
    static const Workspace workspace = build();
    return workspace;
}

namespace seed {

QString site(const QString& workspace) {
    return SeedDatabase::shared().value(
        "insert into public.sites (organization_id, name) values ($1, 'Seeded site') returning id",
        {workspace});
}

// For sites the site argument is unused and a fresh site is returned; for photos it becomes the
// photo's entity id. Any other table throws invalid_argument.
QString record(const QString& table, const QString& workspace, const QString& site) {
    auto& db = SeedDatabase::shared();
    if (table == QLatin1String("sites"))
        return seed::site(workspace);
    if (table == QLatin1String("assets"))
        return db.value("insert into public.assets (organization_id, site_id, type, status) "
                        "values ($1, $2, 'Camera', 'pending') returning id",
                        {workspace, site});
    if (table == QLatin1String("cable_runs"))
        return db.value(
            "insert into public.cable_runs (organization_id, site_id, from_location, to_location, "
            "cable_type, label, notes) values ($1, $2, 'IDF', 'Lobby', 'CAT6', 'C-1', '') "
            "returning id",
            {workspace, site});
    if (table == QLatin1String("punch_items"))
        return db.value(
            "insert into public.punch_items (organization_id, site_id, title, priority, status) "
            "values ($1, $2, 'Loose bracket', 'high', 'open') returning id",
            {workspace, site});
    if (table == QLatin1String("turnover_checklist"))
        return db.value(
            "insert into public.turnover_checklist (organization_id, site_id, item, sort_order) "
            "values ($1, $2, 'Walkthrough', 3) returning id",
            {workspace, site});
    if (table == QLatin1String("team_members"))
        return db.value("insert into public.team_members (organization_id, name, role) "
                        "values ($1, 'Dana', 'site_lead') returning id",
                        {workspace});
    if (table == QLatin1String("photos"))
        return photoRow(workspace, site);
    throw std::invalid_argument("no seed for table " + table.toStdString());
}

// The storage path is made in SQL from both ids upper-cased, e.g. WS/site/ID/seed.jpg, and the
// uuid casts make the insert fail on text that is not a uuid.
QString photoRow(const QString& workspace, const QString& entityId) {
    return SeedDatabase::shared().value(
        "insert into public.photos (organization_id, storage_path, file_name, entity_type, "
        "entity_id) "
        "values ($1::uuid, upper($1::text) || '/site/' || upper($2::text) || '/seed.jpg', "
        "'seed.jpg', 'site', $2::uuid) "
        "returning id",
        {workspace, entityId});
}

QString invite(const QString& workspace, const QString& email) {
    return SeedDatabase::shared().value(
        "insert into public.organization_invites (organization_id, email, role, expires_at) "
        "values ($1, $2, 'field_tech', now() + interval '7 days') returning id",
        {workspace, email});
}

QString object(const QString& workspace) {
    // Two fresh ids make the name unique, e.g. WS/asset/ID1/ID2-seed.jpg.
    const QString path = workspace.toUpper() + QStringLiteral("/asset/") + newId() +
                         QLatin1Char('/') + newId() + QStringLiteral("-seed.jpg");
    // query rather than value: the insert has no returning clause, so no row comes back and value
    // would throw.
    SeedDatabase::shared().query(
        "insert into storage.objects (bucket_id, name, content_type, size, data) "
        "values ('photos', $1, 'image/jpeg', 4, '\\xffd8ffd9')",
        {path});
    return path;
}

QString membership(const QString& workspace, const QString& userId, const QString& role) {
    return SeedDatabase::shared().value(
        "insert into public.organization_members (organization_id, user_id, role) "
        "values ($1, $2, $3) returning id",
        {workspace, userId, role});
}

} // namespace seed

} // namespace rules
