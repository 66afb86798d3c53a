// Every payload writes exactly its keys: optional values left out when unset,
// never null; texts always sent, empty ones as "".
#include "errors/EncodingError.h"
#include "models/Asset.h"
#include "models/Cable.h"
#include "models/Photo.h"
#include "models/PunchItem.h"
#include "models/Site.h"
#include "models/TeamMember.h"
#include "models/TurnoverItem.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Ids used as inputs to the payload constructors; org and site below are their expected written
// forms.
const QUuid kOrg = QUuid::fromString(u"11111111-2222-4333-8444-555555555555"_s);
const QUuid kSite = QUuid::fromString(u"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"_s);

// write builds the payload only when the test runs; expected is the exact object it must produce,
// with no key beyond those listed.
struct PayloadCase {
    const char* name;
    std::function<QJsonObject()> write;
    QJsonObject expected;
};

// Readable parameter names in test output.
void PrintTo(const PayloadCase& s, std::ostream* os) {
    *os << s.name;
}

// Parameterized over PayloadCase; the Minimal and Full suites below each supply one case per
// payload type they cover.
class Payloads : public testing::TestWithParam<PayloadCase> {};

// Three checks on one written object: full equality, the key set on its own, and no null value
// anywhere.
TEST_P(Payloads, WriteExactlyTheirKeys) {
    const auto& c = GetParam();
    // Built fresh for each run, since write is called here rather than when the suite is made.
    const QJsonObject written = c.write();
    EXPECT_EQ(written, c.expected);
    // Repeats the key part of the equality above so a key mismatch fails on its own, separate from
    // a differing value.
    EXPECT_EQ(written.keys(), c.expected.keys());
    // An unset optional must leave its key out rather than send null; the message names the
    // payload and key.
    for (auto it = written.begin(); it != written.end(); ++it)
        EXPECT_FALSE(it.value().isNull()) << c.name << " sends null for " << it.key().toStdString();
}

// Written forms of kOrg and kSite: UUIDs are expected in upper case without braces, so the site id
// parsed from lower-case text comes back upper case, while the org id, all digits, reads the same
// either way.
const QString org = u"11111111-2222-4333-8444-555555555555"_s;
const QString site = u"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"_s;

// Only the arguments each constructor requires. Defaults show here: texts left out are sent as "",
// statuses and priorities start at their defaults, complete is false, sort_order 0, site_ids an
// empty array, and unset optionals such as length_ft, due_date and file_name have no key at all.
INSTANTIATE_TEST_SUITE_P(
    Minimal, Payloads,
    testing::Values(
        PayloadCase{
            "SiteInsert",
            [] {
                // An empty address is still sent, as "".
                return SiteInsert{kOrg, u"HQ"_s, {}, Site::Status::active}.toJson();
            },
            {{"organization_id", org}, {"name", "HQ"}, {"address", ""}, {"status", "active"}}},
        PayloadCase{"SiteUpdate",
                    [] {
                        // Site updates carry no organization id; the closed status is written as
                        // closed.
                        return SiteUpdate{u"HQ"_s, {}, Site::Status::closed}.toJson();
                    },
                    {{"name", "HQ"}, {"address", ""}, {"status", "closed"}}},
        PayloadCase{"AssetInsert",
                    [] {
                        // With only the two ids every text field is sent as "" and status as
                        // pending.
                        return AssetInsert{kOrg, kSite}.toJson();
                    },
                    {{"organization_id", org},
                     {"site_id", site},
                     {"type", ""},
                     {"model", ""},
                     {"serial", ""},
                     {"ip", ""},
                     {"location", ""},
                     {"status", "pending"},
                     {"notes", ""}}},
        PayloadCase{"AssetUpdate",
                    [] { return AssetUpdate{kSite}.toJson(); },
                    {{"site_id", site},
                     {"type", ""},
                     {"model", ""},
                     {"serial", ""},
                     {"ip", ""},
                     {"location", ""},
                     {"status", "pending"},
                     {"notes", ""}}},
        PayloadCase{"CableInsert",
                    [] {
                        // length_ft is unset, so the expected object has no length_ft key.
                        return CableInsert{kOrg, kSite}.toJson();
                    },
                    {{"organization_id", org},
                     {"site_id", site},
                     {"from_location", ""},
                     {"to_location", ""},
                     {"cable_type", ""},
                     {"label", ""},
                     {"notes", ""}}},
        PayloadCase{"CableUpdate",
                    [] { return CableUpdate{kSite}.toJson(); },
                    {{"site_id", site},
                     {"from_location", ""},
                     {"to_location", ""},
                     {"cable_type", ""},
                     {"label", ""},
                     {"notes", ""}}},
        PayloadCase{"PunchInsert",
                    [] {
                        // No due date given, so no due_date key; priority and status come out as
                        // medium and open.
                        return PunchInsert{kOrg, kSite, u"T"_s}.toJson();
                    },
                    {{"organization_id", org},
                     {"site_id", site},
                     {"title", "T"},
                     {"category", ""},
                     {"priority", "medium"},
                     {"status", "open"},
                     {"assignee", ""},
                     {"notes", ""}}},
        PayloadCase{"PunchUpdate",
                    [] {
                        // Updates drop organization_id but still send site_id and every text.
                        return PunchUpdate{kSite, u"T"_s}.toJson();
                    },
                    {{"site_id", site},
                     {"title", "T"},
                     {"category", ""},
                     {"priority", "medium"},
                     {"status", "open"},
                     {"assignee", ""},
                     {"notes", ""}}},
        PayloadCase{"TurnoverInsert",
                    [] {
                        // complete and sort_order are sent even at false and 0, unlike the
                        // optional length or due date.
                        return TurnoverInsert{kOrg, kSite, u"x"_s}.toJson();
                    },
                    {{"organization_id", org},
                     {"site_id", site},
                     {"item", "x"},
                     {"complete", false},
                     {"sort_order", 0}}},
        PayloadCase{"TurnoverUpdate",
                    [] { return TurnoverUpdate{u"x"_s}.toJson(); },
                    {{"item", "x"}, {"complete", false}, {"sort_order", 0}}},
        PayloadCase{"PhotoInsert",
                    [] {
                        // A nullopt file name leaves file_name out, and the punchItem entity type
                        // is written as punch_item.
                        return PhotoInsert{kOrg, u"p"_s, std::nullopt, Photo::EntityType::punchItem,
                                           kSite}
                            .toJson();
                    },
                    {{"organization_id", org},
                     {"storage_path", "p"},
                     {"entity_type", "punch_item"},
                     {"entity_id", site}}},
        PayloadCase{"TeamMemberInsert",
                    [] {
                        // With no sites the payload still sends site_ids, as an empty array.
                        return TeamMemberInsert{kOrg, u"Pat"_s}.toJson();
                    },
                    {{"organization_id", org},
                     {"name", "Pat"},
                     {"email", ""},
                     {"role", ""},
                     {"phone", ""},
                     {"site_ids", QJsonArray()}}},
        PayloadCase{"TeamMemberUpdate",
                    [] { return TeamMemberUpdate{u"Pat"_s}.toJson(); },
                    {{"name", "Pat"},
                     {"email", ""},
                     {"role", ""},
                     {"phone", ""},
                     {"site_ids", QJsonArray()}}}),
    [](const testing::TestParamInfo<PayloadCase>& info) { return std::string(info.param.name); });

// Every argument given, so each optional key appears and each enumeration case is written as its
// own text.
INSTANTIATE_TEST_SUITE_P(
    Full, Payloads,
    testing::Values(
        PayloadCase{
            "SiteInsert",
            [] {
                // Setting the address replaces the "" sent in the minimal case.
                return SiteInsert{kOrg, u"HQ"_s, u"1 Main"_s, Site::Status::pending}.toJson();
            },
            {{"organization_id", org},
             {"name", "HQ"},
             {"address", "1 Main"},
             {"status", "pending"}}},
        PayloadCase{"SiteUpdate",
                    [] {
                        return SiteUpdate{u"HQ"_s, u"2 Side St"_s, Site::Status::active}.toJson();
                    },
                    {{"name", "HQ"}, {"address", "2 Side St"}, {"status", "active"}}},
        PayloadCase{"AssetInsert",
                    [] {
                        // Arguments in the order of the keys below: type, model, serial, ip,
                        // location, status, notes.
                        return AssetInsert{
                            kOrg,   kSite,         u"Cam"_s,   u"M"_s,
                            u"S"_s, u"10.0.0.1"_s, u"Lobby"_s, Asset::Status::installed,
                            u"n"_s}
                            .toJson();
                    },
                    {{"organization_id", org},
                     {"site_id", site},
                     {"type", "Cam"},
                     {"model", "M"},
                     {"serial", "S"},
                     {"ip", "10.0.0.1"},
                     {"location", "Lobby"},
                     {"status", "installed"},
                     {"notes", "n"}}},
        PayloadCase{"TurnoverInsert",
                    [] {
                        // true and 3 are sent as given, showing the minimal false and 0 are
                        // defaults, not fixed values.
                        return TurnoverInsert{kOrg, kSite, u"x"_s, true, 3}.toJson();
                    },
                    {{"organization_id", org},
                     {"site_id", site},
                     {"item", "x"},
                     {"complete", true},
                     {"sort_order", 3}}},
        PayloadCase{"TeamMemberInsert",
                    [] {
                        // One site id gives a one-element site_ids array, in upper case like every
                        // written id.
                        return TeamMemberInsert{kOrg,       u"Pat"_s, u"p@x.y"_s,
                                                u"admin"_s, u"555"_s, {kSite}}
                            .toJson();
                    },
                    {{"organization_id", org},
                     {"name", "Pat"},
                     {"email", "p@x.y"},
                     {"role", "admin"},
                     {"phone", "555"},
                     {"site_ids", QJsonArray{site}}}},
        PayloadCase{"AssetUpdate",
                    [] {
                        // Same fields as the insert minus organization_id; the issue status is
                        // written as issue.
                        return AssetUpdate{kSite,
                                           u"Cam"_s,
                                           u"M"_s,
                                           u"S"_s,
                                           u"10.0.0.1"_s,
                                           u"Lobby"_s,
                                           Asset::Status::issue,
                                           u"n"_s}
                            .toJson();
                    },
                    {{"site_id", site},
                     {"type", "Cam"},
                     {"model", "M"},
                     {"serial", "S"},
                     {"ip", "10.0.0.1"},
                     {"location", "Lobby"},
                     {"status", "issue"},
                     {"notes", "n"}}},
        PayloadCase{"CableInsert",
                    [] {
                        // A length of zero is a set value and is sent as 0, not dropped like an
                        // unset length.
                        return CableInsert{kOrg,      kSite, u"A"_s, u"B"_s,
                                           u"CAT6"_s, 0.0,   u"L"_s, u"n"_s}
                            .toJson();
                    },
                    {{"organization_id", org},
                     {"site_id", site},
                     {"from_location", "A"},
                     {"to_location", "B"},
                     {"cable_type", "CAT6"},
                     {"length_ft", 0},
                     {"label", "L"},
                     {"notes", "n"}}},
        PayloadCase{
            "CableUpdate",
            [] {
                // An explicitly empty notes text is sent as "", the same as leaving it out.
                return CableUpdate{kSite, u"A"_s, u"B"_s, u"RG6"_s, 75.5, u"L"_s, u""_s}.toJson();
            },
            {{"site_id", site},
             {"from_location", "A"},
             {"to_location", "B"},
             {"cable_type", "RG6"},
             {"length_ft", 75.5},
             {"label", "L"},
             {"notes", ""}}},
        PayloadCase{"PunchInsert",
                    [] {
                        // The due date is written as year, month and day with no time part; each
                        // enumeration goes out as its lower-case text.
                        return PunchInsert{kOrg,
                                           kSite,
                                           u"T"_s,
                                           u"C"_s,
                                           PunchItem::Priority::critical,
                                           PunchItem::Status::resolved,
                                           u"Sam"_s,
                                           QDate(2024, 5, 1),
                                           u"n"_s}
                            .toJson();
                    },
                    {{"organization_id", org},
                     {"site_id", site},
                     {"title", "T"},
                     {"category", "C"},
                     {"priority", "critical"},
                     {"status", "resolved"},
                     {"assignee", "Sam"},
                     {"due_date", "2024-05-01"},
                     {"notes", "n"}}},
        PayloadCase{"PunchUpdate",
                    [] {
                        // Empty category, assignee and notes are still sent as "" while the
                        // due_date key appears because a date is set.
                        return PunchUpdate{kSite,
                                           u"T"_s,
                                           u""_s,
                                           PunchItem::Priority::low,
                                           PunchItem::Status::open,
                                           u""_s,
                                           QDate(2024, 12, 31),
                                           u""_s}
                            .toJson();
                    },
                    {{"site_id", site},
                     {"title", "T"},
                     {"category", ""},
                     {"priority", "low"},
                     {"status", "open"},
                     {"assignee", ""},
                     {"due_date", "2024-12-31"},
                     {"notes", ""}}},
        PayloadCase{"TurnoverUpdate",
                    [] {
                        // Same values as the insert's without its two ids.
                        return TurnoverUpdate{u"x"_s, true, 4}.toJson();
                    },
                    {{"item", "x"}, {"complete", true}, {"sort_order", 4}}},
        PayloadCase{"PhotoInsert",
                    [] {
                        // A set file name adds file_name, and the asset entity type is written as
                        // asset.
                        return PhotoInsert{kOrg, u"p"_s, u"a.jpg"_s, Photo::EntityType::asset,
                                           kSite}
                            .toJson();
                    },
                    {{"organization_id", org},
                     {"storage_path", "p"},
                     {"file_name", "a.jpg"},
                     {"entity_type", "asset"},
                     {"entity_id", site}}},
        PayloadCase{"TeamMemberUpdate",
                    [] {
                        // Ids go into site_ids in the order given, even when one of them is the
                        // organization id.
                        return TeamMemberUpdate{
                            u"Pat"_s, u"p@x.y"_s, u"site_lead"_s, u"555"_s, {kSite, kOrg}}
                            .toJson();
                    },
                    {{"name", "Pat"},
                     {"email", "p@x.y"},
                     {"role", "site_lead"},
                     {"phone", "555"},
                     {"site_ids", QJsonArray{site, org}}}}),
    [](const testing::TestParamInfo<PayloadCase>& info) { return std::string(info.param.name); });

// Infinity, its negative and NaN have no JSON number form; each of the three writers must throw
// EncodingError naming length_ft instead of returning an object.
TEST(CablePayloads, NonFiniteLengthFailsBeforeAnythingIsSent) {
    for (double length :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        // The insert payload, the update payload and the full Cable record each carry the length.
        for (const auto& write : std::initializer_list<std::function<QJsonObject()>>{
                 [&] { return CableInsert{kOrg, kSite, {}, {}, {}, length}.toJson(); },
                 [&] {
                     // Each brace pair leaves one text at its default so the length falls in its
                     // place.
                     return CableUpdate{kSite, {}, {}, {}, length}.toJson();
                 },
                 [&] {
                     // Value-initialized so only lengthFt is set before writing.
                     Cable c{};
                     c.lengthFt = length;
                     return c.toJson();
                 }}) {
            try {
                write();
                // FAIL is fatal, so the first writer that returns ends the test here.
                FAIL() << "wrote length " << length;
            } catch (const EncodingError& e) {
                // The error carries the key on its own as well as inside its description.
                EXPECT_EQ(e.key(), u"length_ft"_s);
                EXPECT_TRUE(e.description().contains(u"\"length_ft\" is not a finite number"_s))
                    << e.description().toStdString();
            }
        }
    }
}

} // namespace
