// Rules of single records beyond the shared reading rules: equality over every
// field, computed values, and the edges their columns have.
#include "models/Asset.h"
#include "models/Cable.h"
#include "models/Organization.h"
#include "models/OrganizationInvite.h"
#include "models/OrganizationMember.h"
#include "models/Photo.h"
#include "models/PunchItem.h"
#include "models/Site.h"
#include "models/TeamMember.h"
#include "models/TurnoverItem.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// kA and kB are two distinct fixed ids. Setting a field to kA makes it differ from a
// default-constructed record's null id, and swapping the two tests list order.
const QUuid kA = QUuid::fromString(u"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f"_s);
const QUuid kB = QUuid::fromString(u"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"_s);

// Hour, minute and second default to zero, so utc(2024, 1, 1) is midnight UTC at the start of that
// day, as a QDateTime with an explicit UTC spec.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// Each pair differs only in one field going from its default state to a set value. An address set
// to the empty text must not equal an address never set, and a set timestamp must not equal a
// default-constructed record's timestamp.
TEST(Equality, AnAbsentValueDiffersFromEveryValue) {
    Site site{kA, kB, u"HQ"_s, std::nullopt, Site::Status::active, std::nullopt};
    Site withEmpty = site;
    withEmpty.address = u""_s;
    EXPECT_NE(site, withEmpty);

    Asset asset{};
    Asset updated = asset;
    updated.updatedAt = utc(2024, 1, 1);
    EXPECT_NE(asset, updated);

    TurnoverItem item{};
    TurnoverItem stamped = item;
    stamped.createdAt = utc(2024, 1, 1);
    EXPECT_NE(item, stamped);
}

// Order is part of the value: {kA, kB} and {kB, kA} hold the same ids yet must compare unequal, so
// the list is not treated as a set.
TEST(Equality, SiteIdListsCompareInOrder) {
    TeamMember a{};
    a.siteIds = {kA, kB};
    TeamMember b = a;
    b.siteIds = {kB, kA};
    EXPECT_NE(a, b);
}

TEST(Equality, TimestampsCompareAsInstants) {
    // The same instant read from two forms is one value.
    const auto rows = json::decodeList<Site>(QByteArray(R"([
        {"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","organization_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","name":"a","status":"active","created_at":"2024-05-01T12:30:45+00:00"},
        {"id":"6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F","organization_id":"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE","name":"a","status":"active","created_at":"2024-05-01T14:30:45.000+02:00"}])"));
    // ASSERT ends the test if decoding gave fewer rows, so indexing rows[1] below cannot run past
    // the list.
    ASSERT_EQ(rows.size(), 2);
    // The second row writes its ids in upper case and its time with a fraction and a +02:00
    // offset. 14:30:45+02:00 is 12:30:45 UTC, so both rows must compare equal and hash equal.
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(qHash(rows[0]), qHash(rows[1]));
}

// Records key sets and maps: values that compare equal hash equal, and a set
// keeps apart records that differ in one field only.
template <typename Record>
void expectHashFollowsEquality(const Record& record, const Record& same, const Record& other) {
    // These two ASSERTs check the premise. If the fixtures were not equal and unequal as intended,
    // the hash checks after them would prove nothing.
    ASSERT_EQ(record, same);
    ASSERT_NE(record, other);
    EXPECT_EQ(qHash(record), qHash(same));
    // The seeded form must agree too, since QSet and QHash hash with their own seed rather than
    // zero.
    EXPECT_EQ(qHash(record, 7), qHash(same, 7));
    // Three records go in and two stay: record and same fold into one entry, while other keeps its
    // own.
    EXPECT_EQ(QSet<Record>({record, same, other}).size(), 2);
}

TEST(Hashing, FollowsEqualityOverEveryField) {
    // A null text and the empty text are one value, and so are 0 and -0.
    Site site{kA, kB, QString(), std::nullopt, Site::Status::active, std::nullopt};
    Site siteWithEmptyName = site;
    siteWithEmptyName.name = u""_s;
    Site siteWithEmptyAddress = site;
    siteWithEmptyAddress.address = u""_s;
    expectHashFollowsEquality(site, siteWithEmptyName, siteWithEmptyAddress);

    Cable cable{};
    // 0.0 and -0.0 compare equal as doubles, so their hashes must match as well. A reset length is
    // unset and must differ from both.
    cable.lengthFt = 0.0;
    Cable negativeZero = cable;
    negativeZero.lengthFt = -0.0;
    Cable noLength = cable;
    noLength.lengthFt.reset();
    expectHashFollowsEquality(cable, negativeZero, noLength);

}

// Each change touches one field; equality and the hash must both see it, or a
// set or map would fold two different records into one.
template <typename Record>
using FieldChanges = std::initializer_list<std::pair<const char*, std::function<void(Record&)>>>;

// Each change is applied to a fresh copy of base. Equality, the unseeded hash and the seed-7 hash
// must all tell the copy from base. The set gets base, the changed copy and a copy of that, so it
// must hold exactly two entries. The field name is streamed into every failure message, so a
// failure shows which field went unseen.
template <typename Record>
void expectEveryFieldCounts(const Record& base, FieldChanges<Record> changes) {
    for (const auto& [field, change] : changes) {
        Record changed = base;
        change(changed);
        EXPECT_NE(base, changed) << field;
        EXPECT_NE(qHash(base), qHash(changed)) << field;
        EXPECT_NE(qHash(base, 7), qHash(changed, 7)) << field;
        // Record(changed) equals changed, so it must land in changed's entry rather than add a
        // third.
        EXPECT_EQ(QSet<Record>({base, changed, Record(changed)}).size(), 2) << field;
    }
}

// Shared values every change writes. Each one differs from a default-constructed field, a null
// QDateTime or a null QString.
const QDateTime kStamp = utc(2024, 5, 1, 12, 30);
const QString kText = u"x"_s;

// Every record type starts default-constructed, except TeamMember. Each lambda sets one field to a
// value other than its default; the enum values chosen must also differ from each record's
// default, or that field's check fails on the equality test.
TEST(Hashing, EveryFieldOfEveryRecordCounts) {
    expectEveryFieldCounts<Site>({}, {
        {"id", [](Site& r) { r.id = kA; }},
        {"organizationId", [](Site& r) { r.organizationId = kA; }},
        {"name", [](Site& r) { r.name = kText; }},
        {"address", [](Site& r) { r.address = kText; }},
        {"status", [](Site& r) { r.status = Site::Status::closed; }},
        {"createdAt", [](Site& r) { r.createdAt = kStamp; }},
    });
    expectEveryFieldCounts<Asset>({}, {
        {"id", [](Asset& r) { r.id = kA; }},
        {"organizationId", [](Asset& r) { r.organizationId = kA; }},
        {"siteId", [](Asset& r) { r.siteId = kA; }},
        {"type", [](Asset& r) { r.type = kText; }},
        {"model", [](Asset& r) { r.model = kText; }},
        {"serial", [](Asset& r) { r.serial = kText; }},
        {"ip", [](Asset& r) { r.ip = kText; }},
        {"location", [](Asset& r) { r.location = kText; }},
        {"status", [](Asset& r) { r.status = Asset::Status::issue; }},
        {"notes", [](Asset& r) { r.notes = kText; }},
        {"createdAt", [](Asset& r) { r.createdAt = kStamp; }},
        {"updatedAt", [](Asset& r) { r.updatedAt = kStamp; }},
    });
    expectEveryFieldCounts<Cable>({}, {
        {"id", [](Cable& r) { r.id = kA; }},
        {"organizationId", [](Cable& r) { r.organizationId = kA; }},
        {"siteId", [](Cable& r) { r.siteId = kA; }},
        {"fromLocation", [](Cable& r) { r.fromLocation = kText; }},
        {"toLocation", [](Cable& r) { r.toLocation = kText; }},
        {"cableType", [](Cable& r) { r.cableType = kText; }},
        {"lengthFt", [](Cable& r) { r.lengthFt = 12.5; }},
        {"label", [](Cable& r) { r.label = kText; }},
        {"notes", [](Cable& r) { r.notes = kText; }},
        {"createdAt", [](Cable& r) { r.createdAt = kStamp; }},
    });
    expectEveryFieldCounts<PunchItem>({}, {
        {"id", [](PunchItem& r) { r.id = kA; }},
        {"organizationId", [](PunchItem& r) { r.organizationId = kA; }},
        {"siteId", [](PunchItem& r) { r.siteId = kA; }},
        {"title", [](PunchItem& r) { r.title = kText; }},
        {"category", [](PunchItem& r) { r.category = kText; }},
        {"priority", [](PunchItem& r) { r.priority = PunchItem::Priority::high; }},
        {"status", [](PunchItem& r) { r.status = PunchItem::Status::resolved; }},
        {"assignee", [](PunchItem& r) { r.assignee = kText; }},
        {"dueDate", [](PunchItem& r) { r.dueDate = QDate(2024, 5, 2); }},
        {"notes", [](PunchItem& r) { r.notes = kText; }},
        {"createdAt", [](PunchItem& r) { r.createdAt = kStamp; }},
        {"updatedAt", [](PunchItem& r) { r.updatedAt = kStamp; }},
    });
    expectEveryFieldCounts<TurnoverItem>({}, {
        {"id", [](TurnoverItem& r) { r.id = kA; }},
        {"organizationId", [](TurnoverItem& r) { r.organizationId = kA; }},
        {"siteId", [](TurnoverItem& r) { r.siteId = kA; }},
        {"item", [](TurnoverItem& r) { r.item = kText; }},
        {"complete", [](TurnoverItem& r) { r.complete = true; }},
        {"sortOrder", [](TurnoverItem& r) { r.sortOrder = 1; }},
        {"createdAt", [](TurnoverItem& r) { r.createdAt = kStamp; }},
    });
    expectEveryFieldCounts<Photo>({}, {
        {"id", [](Photo& r) { r.id = kA; }},
        {"organizationId", [](Photo& r) { r.organizationId = kA; }},
        {"storagePath", [](Photo& r) { r.storagePath = kText; }},
        {"fileName", [](Photo& r) { r.fileName = kText; }},
        {"entityType", [](Photo& r) { r.entityType = Photo::EntityType::site; }},
        {"entityId", [](Photo& r) { r.entityId = kA; }},
        {"uploadedBy", [](Photo& r) { r.uploadedBy = kA; }},
        {"createdAt", [](Photo& r) { r.createdAt = kStamp; }},
    });
    // The base holds two ids so that reversing them changes order alone. With an empty list there
    // would be no order to change.
    TeamMember member{};
    member.siteIds = {kA, kB};
    expectEveryFieldCounts<TeamMember>(member, {
        {"id", [](TeamMember& r) { r.id = kA; }},
        {"organizationId", [](TeamMember& r) { r.organizationId = kA; }},
        {"name", [](TeamMember& r) { r.name = kText; }},
        {"email", [](TeamMember& r) { r.email = kText; }},
        {"role", [](TeamMember& r) { r.role = kText; }},
        {"phone", [](TeamMember& r) { r.phone = kText; }},
        {"siteIds order", [](TeamMember& r) { r.siteIds = {kB, kA}; }},
        {"createdAt", [](TeamMember& r) { r.createdAt = kStamp; }},
        {"updatedAt", [](TeamMember& r) { r.updatedAt = kStamp; }},
    });
    expectEveryFieldCounts<Organization>({}, {
        {"id", [](Organization& r) { r.id = kA; }},
        {"name", [](Organization& r) { r.name = kText; }},
        {"slug", [](Organization& r) { r.slug = kText; }},
        {"companyName", [](Organization& r) { r.companyName = kText; }},
        {"logoUrl", [](Organization& r) { r.logoUrl = kText; }},
        {"logoPath", [](Organization& r) { r.logoPath = kText; }},
        {"createdAt", [](Organization& r) { r.createdAt = kStamp; }},
    });
    expectEveryFieldCounts<OrganizationMember>({}, {
        {"id", [](OrganizationMember& r) { r.id = kA; }},
        {"organizationId", [](OrganizationMember& r) { r.organizationId = kA; }},
        {"userId", [](OrganizationMember& r) { r.userId = kA; }},
        {"role", [](OrganizationMember& r) { r.role = Role::owner; }},
        {"createdAt", [](OrganizationMember& r) { r.createdAt = kStamp; }},
    });
    expectEveryFieldCounts<OrganizationInvite>({}, {
        {"id", [](OrganizationInvite& r) { r.id = kA; }},
        {"organizationId", [](OrganizationInvite& r) { r.organizationId = kA; }},
        {"email", [](OrganizationInvite& r) { r.email = kText; }},
        {"role", [](OrganizationInvite& r) { r.role = Role::admin; }},
        {"token", [](OrganizationInvite& r) { r.token = kText; }},
        {"status", [](OrganizationInvite& r) { r.status = kText; }},
        {"expiresAt", [](OrganizationInvite& r) { r.expiresAt = kStamp; }},
        {"createdAt", [](OrganizationInvite& r) { r.createdAt = kStamp; }},
    });
}

// A single object with every Cable column, plus an updated_at key holding non-date text. Cable has
// no field for that key, yet the decode still succeeds, so the key is not read.
TEST(CableRecord, LengthAndTypeAreReadAsStored) {
    const auto cable = json::decodeObject<Cable>(QByteArray(R"({
        "id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","organization_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee",
        "site_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","from_location":"a","to_location":"b",
        "cable_type":"cat6","length_ft":120,"label":"","notes":"","updated_at":"whatever"})"));
    // The integer 120 in the JSON reads into the floating length as 120.0.
    EXPECT_EQ(cable.lengthFt, 120.0);
    // Free text kept as stored; no cable type matches another letter case.
    EXPECT_EQ(cable.cableType, u"cat6"_s);
    EXPECT_EQ(fromRaw<CableType>(cable.cableType), std::nullopt);
}

// The row is a one-element list whose role is filled in per case by replacing %1.
TEST(MembershipRecord, RoleMustBeARawValueExactly) {
    const QByteArray row =
        R"([{"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","organization_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","user_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","role":"%1"}])";
    // Only the exact raw text "owner" reads as Role::owner.
    EXPECT_EQ(json::decodeList<OrganizationMember>(QByteArray(row).replace("%1", "owner"))[0].role,
              Role::owner);
    // A capitalised form, an unknown role, a leading space and the empty text must each throw
    // DataCorrupted. FAIL() reports the text if decoding succeeds instead.
    for (const char* text : {"Owner", "viewer", " owner", ""}) {
        try {
            json::decodeList<OrganizationMember>(QByteArray(row).replace("%1", text));
            FAIL() << text;
        } catch (const DecodingError& e) {
            EXPECT_EQ(e.kind(), DecodingError::Kind::DataCorrupted);
            // The message ends with the text exactly as given. For the empty case it therefore
            // ends in "value " with its trailing space.
            EXPECT_EQ(e.debugDescription(), u"Cannot initialize Role from invalid String value "_s +
                                                QString::fromLatin1(text));
        }
    }
}

// status is free text: "revoked" reads without error and is kept as written, and isPending reports
// false for it.
TEST(InviteRecord, AnyStatusTextReads) {
    const auto invite = json::decodeObject<OrganizationInvite>(QByteArray(
        R"({"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","organization_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","email":"a@b.c","role":"admin","status":"revoked"})"));
    EXPECT_EQ(invite.status, u"revoked"_s);
    EXPECT_FALSE(invite.isPending());
}

// displayName returns companyName only when it is set and non-empty. Unset ({}) and "" both fall
// back to name, "Acme".
TEST(OrganizationRecord, DisplayNamePrefersANonEmptyCompanyName) {
    Organization org{kA, u"Acme"_s, {}, {}, {}, {}, {}};
    EXPECT_EQ(org.displayName(), u"Acme"_s);
    org.companyName = u""_s;
    EXPECT_EQ(org.displayName(), u"Acme"_s);
    org.companyName = u"Acme Security LLC"_s;
    EXPECT_EQ(org.displayName(), u"Acme Security LLC"_s);
}

// The three snake_case labels become title-cased words. Any other text, including a different
// letter case, a leading or trailing space, or the empty text, comes back exactly as stored.
TEST(TeamMemberRecord, RoleDisplay) {
    const std::pair<const char*, const char*> cases[] = {
        {"site_lead", "Site Lead"},   {"project_manager", "Project Manager"},
        {"field_tech", "Field Tech"}, {"Site_lead", "Site_lead"},
        {" owner", " owner"},         {"owner ", "owner "},
        {"Installer", "Installer"},   {"", ""},
    };
    for (const auto& [label, shown] : cases) {
        TeamMember m{};
        m.role = QString::fromLatin1(label);
        EXPECT_EQ(m.roleDisplay(), QString::fromLatin1(shown)) << label;
    }
}

// The second element of site_ids is no UUID. The coding path is joined with dots: row [0], key
// site_ids, element [1].
TEST(TeamMemberRecord, SiteIdElementsAreCheckedWithTheirPosition) {
    const QByteArray body =
        R"([{"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","organization_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","name":"n","email":"","role":"","phone":"","site_ids":["aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","nope"]}])";
    try {
        json::decodeList<TeamMember>(body);
        FAIL();
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.kind(), DecodingError::Kind::DataCorrupted);
        EXPECT_EQ(e.codingPath().join(u'.'), u"[0].site_ids.[1]"_s);
    }
    // Replacing the whole array with [] shows that an empty list reads as no site ids rather than
    // failing.
    const auto empty = json::decodeList<TeamMember>(
        QByteArray(body).replace(R"(["aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","nope"])", "[]"));
    EXPECT_TRUE(empty[0].siteIds.isEmpty());
}

// Both decoders read every rule alike: a single object from a parsed document
// and a list from its text.
template <typename T> std::vector<std::function<T(const QByteArray&)>> bothDecoders() {
    // The first decoder reads the row as one object. The second wraps it in brackets as a one-row
    // list and takes element 0, so its coding paths begin with [0]; value(0) gives a default
    // record if the list comes back empty.
    return {[](const QByteArray& row) { return json::decodeObject<T>(row); },
            [](const QByteArray& row) { return json::decodeList<T>("[" + row + "]").value(0); }};
}

TEST(TeamMemberRecord, BadSiteIdElementsFailAtTheirPosition) {
    const QByteArray row =
        R"({"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","organization_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","name":"n","email":"","role":"","phone":"","site_ids":["aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee",%1]})";
    struct Case {
        const char* element;
        DecodingError::Kind kind;
        const char* text;
    };
    // Three ways one element can fail, each with its own kind and message: bad UUID text, null,
    // and a number.
    const Case cases[] = {
        {R"("nope")", DecodingError::Kind::DataCorrupted,
         "Attempted to decode UUID from invalid UUID string."},
        {"null", DecodingError::Kind::ValueNotFound, "Expected UUID value but found null instead."},
        {"3", DecodingError::Kind::TypeMismatch,
         "Expected to decode UUID but found a number instead."},
    };
    // Every case runs through both decoders, and d is streamed into the messages to tell them
    // apart.
    const auto decoders = bothDecoders<TeamMember>();
    for (size_t d = 0; d < decoders.size(); ++d) {
        for (const Case& c : cases) {
            try {
                decoders[d](QByteArray(row).replace("%1", c.element));
                ADD_FAILURE() << c.element;
            } catch (const DecodingError& e) {
                EXPECT_EQ(e.kind(), c.kind) << c.element << " decoder " << d;
                EXPECT_EQ(e.debugDescription(), QString::fromLatin1(c.text)) << c.element;
                // The paths differ only by the leading [0] that the list decoder adds.
                const QString at = d == 0 ? u"site_ids.[1]"_s : u"[0].site_ids.[1]"_s;
                EXPECT_EQ(e.codingPath().join(u'.'), at) << c.element << " decoder " << d;
            }
        }
        // An upper-case id reads as kA and follows kB, so the case of the letters is accepted and
        // element order is kept.
        const QByteArray good =
            QByteArray(row).replace("%1", R"("6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F")");
        EXPECT_EQ(decoders[d](good).siteIds, (QList<QUuid>{kB, kA})) << "decoder " << d;
    }
}

// sort_order must be a whole number inside the qint64 range, read exactly and not rounded.
TEST(TurnoverRecord, SortOrderIsAWhole64BitNumber) {
    const QByteArray row =
        R"({"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","organization_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","site_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","item":"x","complete":true,"sort_order":%1})";
    struct Case {
        const char* text;
        std::optional<qint64> read; // none: refused as data corrupted
    };
    // 9007199254740993 is 2^53 + 1, the smallest positive integer a double cannot represent.
    // Reading it exactly shows the value does not pass through a double.
    const Case cases[] = {
        {"-3", -3},
        {"9007199254740993", Q_INT64_C(9007199254740993)},
        // The ends of the range read exactly, though the nearest double to
        // the top one is 2^63, itself out of range.
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"1.5", std::nullopt},
        {"1e30", std::nullopt},
    };
    // Each success case reads the same number in both decoders. Each failure case (one past the
    // maximum, a fraction, an exponent form) throws DataCorrupted in both.
    const auto decoders = bothDecoders<TurnoverItem>();
    for (size_t d = 0; d < decoders.size(); ++d) {
        for (const Case& c : cases) {
            const QByteArray body = QByteArray(row).replace("%1", c.text);
            // Cases with a value are compared and then skip the failure branch.
            if (c.read) {
                EXPECT_EQ(decoders[d](body).sortOrder, *c.read) << c.text << " decoder " << d;
                continue;
            }
            try {
                decoders[d](body);
                ADD_FAILURE() << c.text << " decoder " << d;
            } catch (const DecodingError& e) {
                EXPECT_EQ(e.kind(), DecodingError::Kind::DataCorrupted) << c.text;
            }
        }
    }
}

// The template is exactly these five entries, in this order.
TEST(TurnoverRecord, DefaultTemplate) {
    EXPECT_EQ(TurnoverItem::defaultTemplate(),
              (QStringList{u"Site walkthrough complete"_s, u"All assets installed and labeled"_s,
                           u"Punch list resolved"_s, u"Documentation delivered to client"_s,
                           u"Client signoff received"_s}));
}

// now is the instant being judged, zone gives the user's calendar day at that instant, and overdue
// is the expected answer.
struct OverdueCase {
    const char* name;
    std::optional<QDate> due;
    PunchItem::Status status;
    QDateTime now;
    QTimeZone zone;
    bool overdue;
};

// Due dates are calendar days: the question is whether the user's today is
// past the due day, whatever the instant's UTC date is.
TEST(PunchRecord, OverdueFromTheDayAfterTheDueDayInTheUsersZone) {
    // Fixed offsets at UTC-11 and UTC+14. For west, 2024-05-02 10:59 UTC is 23:59 on May 1, still
    // the due day, while 11:00 UTC is May 2, so the item is overdue. For east, 2024-05-01 10:00
    // UTC is already May 2, and 2024-04-30 10:00 UTC is May 1.
    const QDate day(2024, 5, 1);
    const QTimeZone utcZone(0);
    const QTimeZone west(-11 * 3600);
    const QTimeZone east(14 * 3600);
    const OverdueCase cases[] = {
        {"no due date", std::nullopt, PunchItem::Status::open, utc(2024, 5, 9), utcZone, false},
        {"resolved", day, PunchItem::Status::resolved, utc(2024, 5, 9), utcZone, false},
        {"due today, late in the day", day, PunchItem::Status::open, utc(2024, 5, 1, 23, 59),
         utcZone, false},
        {"the next day begins", day, PunchItem::Status::open, utc(2024, 5, 2), utcZone, true},
        {"west: UTC is past the due day, the user is still on it", day, PunchItem::Status::open,
         utc(2024, 5, 2, 10, 59), west, false},
        {"west: the user's next day", day, PunchItem::Status::open, utc(2024, 5, 2, 11), west,
         true},
        {"east: the user's next day while UTC is on the due day", day, PunchItem::Status::open,
         utc(2024, 5, 1, 10), east, true},
        {"east: the user's due day while UTC is the day before", day, PunchItem::Status::open,
         utc(2024, 4, 30, 10), east, false},
    };
    for (const auto& c : cases) {
        PunchItem item{};
        item.dueDate = c.due;
        item.status = c.status;
        EXPECT_EQ(item.isOverdueAt(c.now, c.zone), c.overdue) << c.name;
    }
    // The no-argument form judges the current moment. A due date in 2000 is past whatever today
    // is, and a due date of today is never yet overdue.
    PunchItem past{};
    past.dueDate = QDate(2000, 1, 1);
    EXPECT_TRUE(past.isOverdue());
    past.dueDate = QDate::currentDate();
    EXPECT_FALSE(past.isOverdue());
}

} // namespace
