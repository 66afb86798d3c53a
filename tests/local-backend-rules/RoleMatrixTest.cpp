// Who may do what in a workspace: every role of one workspace, and a user of
// another workspace, tries every operation the rules govern, over HTTP as that
// user. Each attempt is judged by its effect in the database, not only by the
// status, so a rule that answers politely but lets the write through fails.

#include "Api.h"
#include "SeedDatabase.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <functional>

using namespace rules;

namespace {

// The permission an operation needs: Member is any membership of the workspace, and Nobody means
// no role at all may succeed.
enum class Need { Member, Write, Upload, ManageProject, ManageTeam, Nobody };

// Finds the role's entry in kRoles and reads the flag matching need. An empty role, the outsider,
// and a role not in kRoles both give false, and Nobody gives false even for an owner; for example
// a role with canWrite set answers Write with true and Upload with its canUploadFiles.
bool allowed(const QString& role, Need need) {
    if (role.isEmpty())
        return false; // the outsider belongs to none of this workspace
    for (const RolePermissions& r : kRoles) {
        if (QLatin1String(r.role) != role)
            continue;
        switch (need) {
        case Need::Member:
            return true;
        case Need::Write:
            return r.canWrite;
        case Need::Upload:
            return r.canUploadFiles;
        case Need::ManageProject:
            return r.canManageProject;
        case Need::ManageTeam:
            return r.canManageTeam;
        case Need::Nobody:
            return false;
        }
    }
    return false;
}

// Refusals must be clean: a filtered result or a 4xx, never a server fault.
void expectClean(const Reply& reply) {
    // A refusal may come as a filtered result or any 4xx, but never as a server fault.
    EXPECT_LT(reply.status, 500) << reply.describe().toStdString();
}

// Counts rows of public.<table> with the given id, so a delete is judged by whether the row is
// gone, whatever the reply said.
int rowCount(const QString& table, const QString& id) {
    // Table names come from the fixed list below, never from a reply.
    const QByteArray sql = "select count(*) from public." + table.toLatin1() + " where id = $1";
    return sql1(sql.constData(), {id}).toInt();
}

// One operation the rules govern: a name for traces and messages, the permission it needs, and an
// attempt that reports the effect in the database.
struct Operation {
    QString name;
    Need need;
    // Attempts the operation as the actor; answers whether it took effect.
    std::function<bool(const Workspace&, const Actor&)> attempt;
};

// The workspace's job-record tables; each one gets read, insert, update and delete operations.
const QStringList kRecordTables = {
    QStringLiteral("sites"),        QStringLiteral("assets"),
    QStringLiteral("cable_runs"),   QStringLiteral("punch_items"),
    QStringLiteral("team_members"), QStringLiteral("turnover_checklist")};

// Builds a full row for table in workspace w: sites and team_members get a name, every other table
// hangs off the workspace's shared site and gets the columns it needs. The insert check then
// depends on the rules and not on missing data.
QJsonObject newRow(const QString& table, const Workspace& w) {
    QJsonObject row{{"organization_id", w.id}};
    if (table == QLatin1String("sites"))
        row.insert("name", "New site");
    else if (table == QLatin1String("team_members"))
        row.insert("name", "Robin");
    else
        row.insert("site_id", w.siteId);
    if (table == QLatin1String("assets"))
        row.insert("status", "installed");
    if (table == QLatin1String("cable_runs")) {
        row.insert("from_location", "MDF");
        row.insert("to_location", "Door 4");
        row.insert("cable_type", "CAT6A");
        row.insert("label", "D4");
        row.insert("notes", "");
    }
    if (table == QLatin1String("punch_items")) {
        row.insert("title", "Missing cover plate");
        row.insert("priority", "low");
        row.insert("status", "open");
        row.insert("due_date", "2030-01-31");
    }
    if (table == QLatin1String("turnover_checklist")) {
        row.insert("item", "Train the client");
        row.insert("complete", false);
        row.insert("sort_order", 9);
    }
    return row;
}

// Returns a change setting one column to "Changed", which the update check then looks for: name
// for sites and team members, notes for assets, cable runs and punch items, and item for checklist
// items, which also carry complete and sort_order.
QJsonObject aChange(const QString& table) {
    if (table == QLatin1String("sites") || table == QLatin1String("team_members"))
        return {{"name", "Changed"}};
    if (table == QLatin1String("assets") || table == QLatin1String("cable_runs") ||
        table == QLatin1String("punch_items"))
        return {{"notes", "Changed"}};
    return {{"item", "Changed"}, {"complete", false}, {"sort_order", 3}};
}

// Builds the whole list on each call. Most attempts seed the rows they act on, so an earlier
// actor's delete or change does not decide a later actor's result.
std::vector<Operation> operations() {
    std::vector<Operation> ops;

    // Reads of one row seeded into the workspace.
    for (const QString& table : kRecordTables + QStringList{QStringLiteral("photos")}) {
        ops.push_back({"read " + table, Need::Member, [table](const Workspace& w, const Actor& a) {
                           // A fresh row is seeded for each attempt, so the read targets a row
                           // known to exist in the workspace.
                           const QString id = seed::record(table, w.id, w.siteId);
                           const Reply r = get(a.user, table + "?select=*&id=eq." + id);
                           expectClean(r);
                           // The read counts as allowed only when exactly that one row comes back.
                           return r.rows().size() == 1;
                       }});
    }
    ops.push_back({"read organizations", Need::Member, [](const Workspace& w, const Actor& a) {
                       const Reply r = get(a.user, "organizations?select=*&id=eq." + w.id);
                       expectClean(r);
                       return r.rows().size() == 1;
                   }});
    ops.push_back(
        {"read organization_members", Need::Member, [](const Workspace& w, const Actor& a) {
             const Reply r =
                 get(a.user, "organization_members?select=*&organization_id=eq." + w.id);
             expectClean(r);
             // A member must see at least as many memberships as kRoles has entries; a filtered
             // read comes back short.
             return r.rows().size() >= qsizetype(std::size(kRoles));
         }});
    ops.push_back(
        {"read organization_invites", Need::ManageTeam, [](const Workspace& w, const Actor& a) {
             // Reading invitations needs ManageTeam, not mere membership.
             const QString id = seed::invite(w.id, QStringLiteral("reader@example.com"));
             const Reply r = get(a.user, "organization_invites?select=*&id=eq." + id);
             expectClean(r);
             return r.rows().size() == 1;
         }});

    // Writes of the job records.
    for (const QString& table : kRecordTables) {
        ops.push_back({"insert " + table, Need::Write, [table](const Workspace& w, const Actor& a) {
                           const Reply r = insert(a.user, table, newRow(table, w));
                           expectClean(r);
                           // An insert counts only if the reply is OK and returns the new row.
                           return r.ok() && r.rows().size() == 1;
                       }});
        ops.push_back({"update " + table, Need::Write, [table](const Workspace& w, const Actor& a) {
                           const QString id = seed::record(table, w.id, w.siteId);
                           const Reply r = update(a.user, table, id, aChange(table));
                           expectClean(r);
                           // The column checked follows aChange: notes when it holds one, else
                           // name, else item.
                           const QString column = aChange(table).contains("notes")  ? "notes"
                                                  : aChange(table).contains("name") ? "name"
                                                                                    : "item";
                           const QByteArray sql = "select count(*) from public." +
                                                  table.toLatin1() + " where id = $1 and " +
                                                  column.toLatin1() + " = 'Changed'";
                           // The update took effect only if the stored value now reads 'Changed'.
                           return sql1(sql.constData(), {id}) == "1";
                       }});
        ops.push_back({"delete " + table, Need::Write, [table](const Workspace& w, const Actor& a) {
                           const QString id = seed::record(table, w.id, w.siteId);
                           expectClean(remove(a.user, table, id));
                           // Judged only by the row's absence, whatever the status.
                           return rowCount(table, id) == 0;
                       }});
    }

    // Checklist items: anyone in the workspace ticks them off, sending the
    // whole item back as the program does; only writers change the text.
    ops.push_back(
        {"tick checklist item", Need::Member, [](const Workspace& w, const Actor& a) {
             // The whole item is sent back with complete set to true; the tick took effect when
             // the stored value reads "t", PostgreSQL's text form of true.
             const QString id = seed::record(QStringLiteral("turnover_checklist"), w.id, w.siteId);
             expectClean(update(a.user, QStringLiteral("turnover_checklist"), id,
                                {{"item", "Walkthrough"}, {"complete", true}, {"sort_order", 3}}));
             return sql1("select complete from public.turnover_checklist where id = $1", {id}) ==
                    "t";
         }});
    // Every other column is the writers' alone, each judged on its own: a
    // member ticking an item must not also reword it, reorder it, move it to
    // another site or back-date it.
    const struct {
        const char* column;
        std::function<QString(const Workspace&)> value;
    } checklistEdits[] = {
        {"item", [](const Workspace&) { return QStringLiteral("Reworded"); }},
        {"sort_order", [](const Workspace&) { return QStringLiteral("7"); }},
        {"site_id", [](const Workspace& w) { return seed::site(w.id); }},
        {"created_at",
         [](const Workspace&) { return QStringLiteral("2001-02-03T04:05:06+00:00"); }},
    };
    // Each column gets its own operation needing Write: the tick body is sent with that one column
    // changed, and the operation counts only if the column now holds the new value, so a member
    // whose tick goes through but whose extra change is dropped scores false.
    for (const auto& edit : checklistEdits) {
        const QString column = QString::fromLatin1(edit.column);
        const auto value = edit.value;
        ops.push_back(
            {"tick and change checklist " + column, Need::Write,
             [column, value](const Workspace& w, const Actor& a) {
                 const QString id =
                     seed::record(QStringLiteral("turnover_checklist"), w.id, w.siteId);
                 const QString changed = value(w);
                 QJsonObject body{{"item", "Walkthrough"}, {"complete", true}, {"sort_order", 3}};
                 // sort_order is sent as a JSON number, every other value as text.
                 body.insert(column, column == QLatin1String("sort_order")
                                         ? QJsonValue(changed.toInt())
                                         : QJsonValue(changed));
                 expectClean(update(a.user, QStringLiteral("turnover_checklist"), id, body));
                 // The column names come from the fixed list above.
                 const QByteArray sql =
                     "select count(*) from public.turnover_checklist where id = $1 and " +
                     column.toLatin1() + " = $2";
                 return sql1(sql.constData(), {id, changed}) == "1";
             }});
    }

    // Photo rows: added and removed by uploaders, never changed.
    ops.push_back({"insert photos", Need::Upload, [](const Workspace& w, const Actor& a) {
                       // The row names a freshly seeded asset, so a missing record cannot be the
                       // cause of a refusal.
                       const Reply r = insert(
                           a.user, QStringLiteral("photos"),
                           {{"organization_id", w.id},
                            {"storage_path", w.id + "/asset/" + newId() + "/x.jpg"},
                            {"file_name", "x.jpg"},
                            {"entity_type", "asset"},
                            {"entity_id", seed::record(QStringLiteral("assets"), w.id, w.siteId)}});
                       expectClean(r);
                       return r.ok() && r.rows().size() == 1;
                   }});
    ops.push_back({"delete photos", Need::Upload, [](const Workspace& w, const Actor& a) {
                       const QString id = seed::photoRow(w.id, w.siteId);
                       expectClean(remove(a.user, QStringLiteral("photos"), id));
                       return rowCount(QStringLiteral("photos"), id) == 0;
                   }});
    // No role may change a photo row; file_name is read straight from the database to see whether
    // the rename landed.
    ops.push_back({"update photos", Need::Nobody, [](const Workspace& w, const Actor& a) {
                       const QString id = seed::photoRow(w.id, w.siteId);
                       expectClean(update(a.user, QStringLiteral("photos"), id,
                                          {{"file_name", "renamed.jpg"}}));
                       return sql1("select file_name from public.photos where id = $1", {id}) ==
                              "renamed.jpg";
                   }});

    // The workspace itself: renamed by project managers and up, never deleted
    // or created through the table.
    ops.push_back({"rename workspace", Need::ManageProject, [](const Workspace& w, const Actor& a) {
                       // A fresh name on each attempt, so an earlier actor's rename cannot pass
                       // for this one's.
                       const QString name = "Renamed " + newId();
                       expectClean(update(a.user, QStringLiteral("organizations"), w.id,
                                          {{"name", name}, {"company_name", "Acme Low Voltage"}}));
                       return sql1("select name from public.organizations where id = $1", {w.id}) ==
                              name;
                   }});
    ops.push_back(
        {"change workspace slug", Need::Nobody, [](const Workspace& w, const Actor& a) {
             // A fresh slug each time; coalesce turns a missing slug into an empty string for the
             // comparison.
             const QString slug = "taken-" + newId().toLower();
             expectClean(update(a.user, QStringLiteral("organizations"), w.id, {{"slug", slug}}));
             return sql1("select coalesce(slug, '') from public.organizations where id = $1",
                         {w.id}) == slug;
         }});
    // Workspaces come only from the procedure: even an owner's direct insert into organizations
    // must fail.
    ops.push_back({"create workspace row", Need::Nobody, [](const Workspace&, const Actor& a) {
                       const Reply r =
                           insert(a.user, QStringLiteral("organizations"), {{"name", "Side door"}});
                       expectClean(r);
                       return r.ok();
                   }});

    // Memberships and invitations change only through the procedures.
    ops.push_back(
        {"promote a membership to owner", Need::Nobody, [](const Workspace& w, const Actor& a) {
             // Picks a membership of the workspace whose role is member as the target of the
             // promotion.
             const QString id =
                 sql1("select id from public.organization_members where organization_id = $1 "
                      "and role = 'member'",
                      {w.id});
             expectClean(
                 update(a.user, QStringLiteral("organization_members"), id, {{"role", "owner"}}));
             return sql1("select role from public.organization_members where id = $1", {id}) ==
                    "owner";
         }});
    ops.push_back(
        {"add membership", Need::Nobody, [](const Workspace& w, const Actor& a) {
             // A brand-new user, so any membership of theirs proves the insert landed.
             const User stranger = signUp();
             const Reply r =
                 insert(a.user, QStringLiteral("organization_members"),
                        {{"organization_id", w.id}, {"user_id", stranger.id}, {"role", "owner"}});
             expectClean(r);
             return sql1("select count(*) from public.organization_members where user_id = $1",
                         {stranger.id}) != "0";
         }});
    ops.push_back({"remove membership", Need::Nobody, [](const Workspace& w, const Actor& a) {
                       const User extra = signUp();
                       // A membership made just for this attempt, so removing it cannot disturb
                       // the workspace's other actors.
                       const QString id =
                           seed::membership(w.id, extra.id, QStringLiteral("member"));
                       expectClean(remove(a.user, QStringLiteral("organization_members"), id));
                       return rowCount(QStringLiteral("organization_members"), id) == 0;
                   }});
    // Invitations may not be written directly; only the procedures may create, accept or revoke
    // them.
    ops.push_back({"insert invitation row", Need::Nobody, [](const Workspace& w, const Actor& a) {
                       const Reply r = insert(a.user, QStringLiteral("organization_invites"),
                                              {{"organization_id", w.id},
                                               {"email", "direct@example.com"},
                                               {"role", "admin"},
                                               {"status", "pending"}});
                       expectClean(r);
                       return r.ok();
                   }});
    ops.push_back(
        {"accept invitation by table", Need::Nobody, [](const Workspace& w, const Actor& a) {
             const QString id = seed::invite(w.id, QStringLiteral("self-accept@example.com"));
             expectClean(update(a.user, QStringLiteral("organization_invites"), id,
                                {{"status", "accepted"}}));
             return sql1("select status from public.organization_invites where id = $1", {id}) ==
                    "accepted";
         }});
    ops.push_back({"delete invitation row", Need::Nobody, [](const Workspace& w, const Actor& a) {
                       const QString id = seed::invite(w.id, QStringLiteral("erased@example.com"));
                       expectClean(remove(a.user, QStringLiteral("organization_invites"), id));
                       return rowCount(QStringLiteral("organization_invites"), id) == 0;
                   }});
    // Through the procedure, roles with ManageTeam may invite; success means exactly one
    // invitation for the fresh address.
    ops.push_back(
        {"invite by procedure", Need::ManageTeam, [](const Workspace& w, const Actor& a) {
             const QString email = "invitee-" + newId().toLower() + "@example.com";
             expectClean(rpc(a.user, QStringLiteral("create_org_invite"),
                             {{"target_org_id", w.id},
                              {"invite_email", email},
                              {"invite_role", "field_tech"},
                              {"expires_days", 7}}));
             return sql1("select count(*) from public.organization_invites where email = $1",
                         {email}) == "1";
         }});
    ops.push_back(
        {"revoke by procedure", Need::ManageTeam, [](const Workspace& w, const Actor& a) {
             // The invitation is seeded pending; only an actor with ManageTeam may turn it to
             // revoked.
             const QString id = seed::invite(w.id, QStringLiteral("revokee@example.com"));
             expectClean(rpc(a.user, QStringLiteral("revoke_org_invite"), {{"invite_id", id}}));
             return sql1("select status from public.organization_invites where id = $1", {id}) ==
                    "revoked";
         }});

    // Photo files in the workspace's folder.
    ops.push_back({"upload file", Need::Upload, [](const Workspace& w, const Actor& a) {
                       // A fresh path in the workspace's upper-cased folder under the asset kind;
                       // the upload counts once the object exists in the photos bucket.
                       const QString path =
                           w.id.toUpper() + "/asset/" + newId() + "/" + newId() + "-door.jpg";
                       expectClean(upload(a.user, path, QByteArrayLiteral("\xff\xd8\xff\xd9")));
                       return sql1("select count(*) from storage.objects where bucket_id = "
                                   "'photos' and name = $1",
                                   {path}) == "1";
                   }});
    ops.push_back({"sign file", Need::Member, [](const Workspace& w, const Actor& a) {
                       const Reply r = sign(a.user, seed::object(w.id));
                       expectClean(r);
                       // Signing succeeds only with an OK reply that carries a non-empty
                       // signedURL.
                       return r.ok() && !r.object().value("signedURL").toString().isEmpty();
                   }});
    ops.push_back({"remove file", Need::Upload, [](const Workspace& w, const Actor& a) {
                       // A file seeded for this attempt, so the removal is judged by its absence
                       // from the photos bucket.
                       const QString path = seed::object(w.id);
                       expectClean(removeObjects(a.user, {path}));
                       return sql1("select count(*) from storage.objects where bucket_id = "
                                   "'photos' and name = $1",
                                   {path}) == "0";
                   }});
    return ops;
}

class RoleMatrix : public ::testing::TestWithParam<size_t> {
protected:
    // Index size(kRoles) stands for the outsider.
    static const Actor& actor(size_t index) {
        const Workspace& w = Workspace::shared();
        // Any index past the members list gives the outsider.
        return index < w.members.size() ? w.members[index] : w.outsider;
    }
};

// For each operation the effect must match what allowed says for this actor's role: an allowed
// operation that does nothing fails, and so does a refused one that takes effect.
TEST_P(RoleMatrix, DoesExactlyWhatItsRoleAllows) {
    const Workspace& w = Workspace::shared();
    const Actor& a = actor(GetParam());
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name.toStdString());
        EXPECT_EQ(op.attempt(w, a), allowed(a.role, op.need))
            << (a.role.isEmpty() ? std::string("outsider") : a.role.toStdString()) << " / "
            << op.name.toStdString();
    }
}

// One test per kRoles entry plus one for the outsider, each named after its role so a failure
// shows which role broke which rule.
INSTANTIATE_TEST_SUITE_P(EveryRoleAndAnOutsider, RoleMatrix,
                         ::testing::Range<size_t>(0, std::size(kRoles) + 1),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return info.param < std::size(kRoles)
                                        ? std::string(kRoles[info.param].role)
                                        : std::string("outsider");
                         });

} // namespace
