/*
 * Checks the shared enumeration helpers across the model enums: allCases gives each enum's cases
 * in declaration order, rawValue and fromRaw convert between a case and its exact stored text,
 * displayName gives the label shown to users, and four permission predicates map each Role to what
 * it may do. Each test compares against a literal table, so adding, removing, reordering or
 * renaming a case fails a test until the table here is updated to match.
 */
#include "models/Asset.h"
#include "models/CableType.h"
#include "models/Photo.h"
#include "models/PunchItem.h"
#include "models/Role.h"
#include "models/Site.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Raw values in declaration order must read back as the same cases, and
// nothing else may: not another letter case, not a padded text.
template <typename E> void expectRawValues(const QStringList& raws) {
    // Pairs cases and raw texts by index, so the list passed in must follow declaration order; the
    // fatal size check below returns from this helper before any index could run past either list.
    const QList<E> cases = allCases<E>();
    ASSERT_EQ(cases.size(), raws.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(rawValue(cases[i]), raws[i]);
        EXPECT_EQ(fromRaw<E>(raws[i]), cases[i]) << raws[i].toStdString();
        // An upper-cased text may only still match when the raw value is already all upper-case.
        // For "CAT6" the upper form is itself and must match; for "active" the form "ACTIVE" must
        // not.
        EXPECT_EQ(fromRaw<E>(raws[i].toUpper()) == cases[i], raws[i] == raws[i].toUpper());
        // The mirror check: "active" lowered is unchanged and must match, while "CAT6" lowered to
        // "cat6" must not, so fromRaw matches letter case exactly.
        EXPECT_EQ(fromRaw<E>(raws[i].toLower()) == cases[i], raws[i] == raws[i].toLower());
        // A single leading or trailing space is enough to be refused, so fromRaw does no trimming.
        EXPECT_EQ(fromRaw<E>(u" "_s + raws[i]), std::nullopt);
        EXPECT_EQ(fromRaw<E>(raws[i] + u" "_s), std::nullopt);
    }
    // Empty text matches no case, so no enum here may use "" as a raw value.
    EXPECT_EQ(fromRaw<E>(u""_s), std::nullopt);
}

// Collects labels in allCases order, so each expected list below must be written in declaration
// order too.
template <typename E> QStringList displayNames() {
    QStringList out;
    for (E e : allCases<E>())
        out.append(displayName(e));
    return out;
}

TEST(Enumerations, RawValuesInDeclarationOrder) {
    expectRawValues<Site::Status>({u"active"_s, u"pending"_s, u"closed"_s});
    expectRawValues<Asset::Status>({u"pending"_s, u"installed"_s, u"issue"_s});
    expectRawValues<PunchItem::Priority>({u"critical"_s, u"high"_s, u"medium"_s, u"low"_s});
    expectRawValues<PunchItem::Status>({u"open"_s, u"resolved"_s});
    expectRawValues<Photo::EntityType>({u"asset"_s, u"punch_item"_s, u"site"_s});
    // Cable type raw values hold upper-case letters, spaces and parentheses, unlike the lower-case
    // snake_case texts of the other enums.
    expectRawValues<CableType>({u"CAT5e"_s, u"CAT6"_s, u"CAT6A"_s, u"RG59"_s, u"RG6"_s,
                                u"Fiber (Single-Mode)"_s, u"Fiber (Multi-Mode)"_s, u"Siamese"_s,
                                u"Other"_s});
    expectRawValues<Role>({u"owner"_s, u"admin"_s, u"project_manager"_s, u"site_lead"_s,
                           u"field_tech"_s, u"subcontractor"_s, u"client_viewer"_s, u"read_only"_s,
                           u"member"_s});
    // Differs from "CAT5e" only in letter case, confirming exact matching for a mixed-case raw
    // value.
    EXPECT_EQ(fromRaw<CableType>(u"cat5e"_s), std::nullopt);
    EXPECT_EQ(fromRaw<Role>(u"Project_manager"_s), std::nullopt);
}

TEST(Enumerations, DisplayNames) {
    EXPECT_EQ(
        displayNames<Role>(),
        (QStringList{u"Owner"_s, u"Admin"_s, u"Project Manager"_s, u"Site Lead"_s, u"Field Tech"_s,
                     u"Subcontractor"_s, u"Client Viewer"_s, u"Read Only"_s, u"Member"_s}));
    EXPECT_EQ(displayNames<Site::Status>(), (QStringList{u"Active"_s, u"Pending"_s, u"Closed"_s}));
    EXPECT_EQ(displayNames<Asset::Status>(),
              (QStringList{u"Pending"_s, u"Installed"_s, u"Issue"_s}));
    EXPECT_EQ(displayNames<PunchItem::Priority>(),
              (QStringList{u"Critical"_s, u"High"_s, u"Medium"_s, u"Low"_s}));
    EXPECT_EQ(displayNames<PunchItem::Status>(), (QStringList{u"Open"_s, u"Resolved"_s}));
    // A cable type is shown as its raw value.
    for (CableType t : allCases<CableType>())
        EXPECT_EQ(displayName(t), rawValue(t));
}

TEST(Roles, PermissionSets) {
    struct Row {
        Role role;
        bool write, upload, project, team;
    };
    // One row per role, giving the expected answers of canWrite, canUploadFiles, canManageProject
    // and canManageTeam in that order.
    const Row rows[] = {
        {Role::owner, true, true, true, true},
        {Role::admin, true, true, true, true},
        {Role::projectManager, true, true, true, false},
        {Role::siteLead, true, true, false, false},
        {Role::fieldTech, true, true, false, false},
        {Role::subcontractor, true, true, false, false},
        {Role::clientViewer, false, false, false, false},
        {Role::readOnly, false, false, false, false},
        {Role::member, false, false, false, false},
    };
    // The table must have one row per role, so a newly added Role fails here until its permissions
    // are listed.
    ASSERT_EQ(std::size(rows), static_cast<size_t>(allCases<Role>().size()));
    for (const Row& r : rows) {
        // The raw name is streamed with each expectation so a failure names the row it came from.
        const std::string name = rawValue(r.role).toStdString();
        EXPECT_EQ(canWrite(r.role), r.write) << name;
        EXPECT_EQ(canUploadFiles(r.role), r.upload) << name;
        EXPECT_EQ(canManageProject(r.role), r.project) << name;
        EXPECT_EQ(canManageTeam(r.role), r.team) << name;
    }
}

// Fixes only the two ends of the role order, owner first and member last; the middle is checked by
// the raw value test.
TEST(Roles, OrderStartsWithOwnerAndEndsWithMember) {
    const auto roles = allCases<Role>();
    EXPECT_EQ(roles.first(), Role::owner);
    EXPECT_EQ(roles.last(), Role::member);
}

} // namespace
