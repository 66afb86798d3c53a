// Every record against the reading rules: required keys missing or null fail,
// optional keys missing or null mean no value, a wrong JSON type fails even for
// an optional field, unknown enumeration text fails, unknown keys are ignored,
// and a record written back carries the keys it was read with. Each rule holds
// for both decoders: a list read from its text and a single parsed object.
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

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The test's own classification of each field, which picks the wrong-type value and the refused
// text for it; Date fields hold full timestamps such as kStamp, Day fields a date alone.
enum class Kind { Uuid, Text, Number, Integer, Bool, Date, Day, Enum, UuidList };

// required decides which rule applies: a missing or null key fails, or it means no value.
struct Field {
    const char* key;
    Kind kind;
    bool required;
};

// A list is read from its text, a single object from a parsed document.
enum class Decoder { List, Object };

// One record type: a full row, its fields, and the round trip that decodes and rewrites it.
struct RecordSpec {
    const char* name;
    QJsonObject row; // every key with a value in its written form
    std::vector<Field> fields;
    // Decodes a one-row list, or one object, and writes the record back.
    std::function<QJsonObject(const QByteArray&, Decoder)> roundTrip;
};

// Binds a record type into a round trip the fixture can call without naming the type.
template <typename T> std::function<QJsonObject(const QByteArray&, Decoder)> roundTripOf() {
    return [](const QByteArray& body, Decoder decoder) {
        // A lone object is returned directly; a list must hold exactly one row.
        if (decoder == Decoder::Object)
            return json::decodeObject<T>(body).toJson();
        const QList<T> rows = json::decodeList<T>(body);
        // EXPECT rather than ASSERT, since gtest's fatal assertions only compile in functions
        // returning void.
        EXPECT_EQ(rows.size(), 1);
        // value(0) gives a default-constructed record on an empty list, so the comparison after
        // the size check still runs.
        return rows.value(0).toJson();
    };
}

// Ids in upper case, the form records write back, so a full row compares equal after its round
// trip.
const QString kIdText = u"6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F"_s;
const QString kOrgText = u"11111111-2222-4333-8444-555555555555"_s;
const QString kSiteText = u"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"_s;
const QString kUser = u"99999999-8888-4777-8666-555555555555"_s;
// Timestamps with milliseconds and a Z suffix: a round trip must give back this exact text.
const QString kStamp = u"2024-05-01T12:30:45.123Z"_s;
const QString kLater = u"2024-06-02T08:00:00.000Z"_s;

// One spec per record type. Each row gives a value for every listed field, so it is the full case
// the tests start from; fields marked required are those whose absence must fail, and a required
// text may still hold "", as Cable's notes and TeamMember's email do.
std::vector<RecordSpec> specs() {
    return {
        {"Organization",
         QJsonObject{{"id", kIdText},
                     {"name", "Acme"},
                     {"slug", "acme"},
                     {"company_name", "Acme Security LLC"},
                     {"logo_url", "https://x.example/logo.png"},
                     {"logo_path", "org/logo.png"},
                     {"created_at", kStamp}},
         {{"id", Kind::Uuid, true},
          {"name", Kind::Text, true},
          {"slug", Kind::Text, false},
          {"company_name", Kind::Text, false},
          {"logo_url", Kind::Text, false},
          {"logo_path", Kind::Text, false},
          {"created_at", Kind::Date, false}},
         roundTripOf<Organization>()},
        {"OrganizationMember",
         QJsonObject{{"id", kIdText},
                     {"organization_id", kOrgText},
                     {"user_id", kUser},
                     {"role", "project_manager"},
                     {"created_at", kStamp}},
         {{"id", Kind::Uuid, true},
          {"organization_id", Kind::Uuid, true},
          {"user_id", Kind::Uuid, true},
          {"role", Kind::Enum, true},
          {"created_at", Kind::Date, false}},
         roundTripOf<OrganizationMember>()},
        {"OrganizationInvite",
         QJsonObject{{"id", kIdText},
                     {"organization_id", kOrgText},
                     {"email", "tech@example.com"},
                     {"role", "field_tech"},
                     {"token", "tok"},
                     {"status", "pending"},
                     {"expires_at", kLater},
                     {"created_at", kStamp}},
         {{"id", Kind::Uuid, true},
          {"organization_id", Kind::Uuid, true},
          {"email", Kind::Text, true},
          {"role", Kind::Enum, true},
          {"token", Kind::Text, false},
          {"status", Kind::Text, true},
          {"expires_at", Kind::Date, false},
          {"created_at", Kind::Date, false}},
         roundTripOf<OrganizationInvite>()},
        {"Site",
         QJsonObject{{"id", kIdText},
                     {"organization_id", kOrgText},
                     {"name", "HQ"},
                     {"address", "1 Main St"},
                     {"status", "pending"},
                     {"created_at", kStamp}},
         {{"id", Kind::Uuid, true},
          {"organization_id", Kind::Uuid, true},
          {"name", Kind::Text, true},
          {"address", Kind::Text, false},
          {"status", Kind::Enum, true},
          {"created_at", Kind::Date, false}},
         roundTripOf<Site>()},
        {"Asset",
         QJsonObject{{"id", kIdText},
                     {"organization_id", kOrgText},
                     {"site_id", kSiteText},
                     {"type", "Camera"},
                     {"model", "P3245"},
                     {"serial", "SN1"},
                     {"ip", "10.0.0.5"},
                     {"location", "Lobby"},
                     {"status", "issue"},
                     {"notes", "n"},
                     {"created_at", kStamp},
                     {"updated_at", kLater}},
         {{"id", Kind::Uuid, true},
          {"organization_id", Kind::Uuid, true},
          {"site_id", Kind::Uuid, true},
          {"type", Kind::Text, false},
          {"model", Kind::Text, false},
          {"serial", Kind::Text, false},
          {"ip", Kind::Text, false},
          {"location", Kind::Text, false},
          {"status", Kind::Enum, true},
          {"notes", Kind::Text, false},
          {"created_at", Kind::Date, false},
          {"updated_at", Kind::Date, false}},
         roundTripOf<Asset>()},
        {"Cable",
         QJsonObject{{"id", kIdText},
                     {"organization_id", kOrgText},
                     {"site_id", kSiteText},
                     {"from_location", "IDF 1"},
                     {"to_location", "Cam 4"},
                     {"cable_type", "CAT6"},
                     {"length_ft", 120.5},
                     {"label", "C-4"},
                     {"notes", ""},
                     {"created_at", kStamp}},
         {{"id", Kind::Uuid, true},
          {"organization_id", Kind::Uuid, true},
          {"site_id", Kind::Uuid, true},
          {"from_location", Kind::Text, true},
          {"to_location", Kind::Text, true},
          {"cable_type", Kind::Text, true},
          {"length_ft", Kind::Number, false},
          {"label", Kind::Text, true},
          {"notes", Kind::Text, true},
          {"created_at", Kind::Date, false}},
         roundTripOf<Cable>()},
        {"PunchItem",
         QJsonObject{{"id", kIdText},
                     {"organization_id", kOrgText},
                     {"site_id", kSiteText},
                     {"title", "Loose mount"},
                     {"category", "Mounting"},
                     {"priority", "critical"},
                     {"status", "open"},
                     {"assignee", "Sam"},
                     {"due_date", "2024-05-01"},
                     {"notes", "n"},
                     {"created_at", kStamp},
                     {"updated_at", kLater}},
         {{"id", Kind::Uuid, true},
          {"organization_id", Kind::Uuid, true},
          {"site_id", Kind::Uuid, true},
          {"title", Kind::Text, true},
          {"category", Kind::Text, false},
          {"priority", Kind::Enum, true},
          {"status", Kind::Enum, true},
          {"assignee", Kind::Text, false},
          {"due_date", Kind::Day, false},
          {"notes", Kind::Text, false},
          {"created_at", Kind::Date, false},
          {"updated_at", Kind::Date, false}},
         roundTripOf<PunchItem>()},
        {"TurnoverItem",
         QJsonObject{{"id", kIdText},
                     {"organization_id", kOrgText},
                     {"site_id", kSiteText},
                     {"item", "Punch list resolved"},
                     {"complete", false},
                     {"sort_order", 2},
                     {"created_at", kStamp}},
         {{"id", Kind::Uuid, true},
          {"organization_id", Kind::Uuid, true},
          {"site_id", Kind::Uuid, true},
          {"item", Kind::Text, true},
          {"complete", Kind::Bool, true},
          {"sort_order", Kind::Integer, true},
          {"created_at", Kind::Date, false}},
         roundTripOf<TurnoverItem>()},
        {"Photo",
         QJsonObject{{"id", kIdText},
                     {"organization_id", kOrgText},
                     {"storage_path", "org/punch_item/id/x-a.jpg"},
                     {"file_name", "a.jpg"},
                     {"entity_type", "punch_item"},
                     {"entity_id", kSiteText},
                     {"uploaded_by", kUser},
                     {"created_at", kStamp}},
         {{"id", Kind::Uuid, true},
          {"organization_id", Kind::Uuid, true},
          {"storage_path", Kind::Text, true},
          {"file_name", Kind::Text, false},
          {"entity_type", Kind::Enum, true},
          {"entity_id", Kind::Uuid, true},
          {"uploaded_by", Kind::Uuid, false},
          {"created_at", Kind::Date, false}},
         roundTripOf<Photo>()},
        {"TeamMember",
         QJsonObject{{"id", kIdText},
                     {"organization_id", kOrgText},
                     {"name", "Pat"},
                     {"email", ""},
                     {"role", "Installer"},
                     {"phone", "555"},
                     {"site_ids", QJsonArray{kSiteText, kOrgText}},
                     {"created_at", kStamp},
                     {"updated_at", kLater}},
         {{"id", Kind::Uuid, true},
          {"organization_id", Kind::Uuid, true},
          {"name", Kind::Text, true},
          {"email", Kind::Text, true},
          {"role", Kind::Text, true},
          {"phone", Kind::Text, true},
          {"site_ids", Kind::UuidList, true},
          {"created_at", Kind::Date, false},
          {"updated_at", Kind::Date, false}},
         roundTripOf<TeamMember>()},
    };
}

// Compact text of a one-row array, the input to the list decoder.
QByteArray listOf(const QJsonObject& row) {
    return QJsonDocument(QJsonArray{row}).toJson(QJsonDocument::Compact);
}

// A value of the wrong JSON type for each kind.
QJsonValue wrongType(Kind kind) {
    // Number, Integer and UuidList get the string "12": text that looks numeric is still the wrong
    // JSON type. Bool gets 1, so a number is not taken as true.
    switch (kind) {
    case Kind::Number:
    case Kind::Integer:
    case Kind::UuidList:
        return u"12"_s;
    case Kind::Bool:
        return 1;
    case Kind::Uuid:
    case Kind::Text:
    case Kind::Date:
    case Kind::Day:
    case Kind::Enum:
        break;
    }
    // Every text-valued kind gets the number 42.
    return 42;
}

// Text of the right JSON type that the field refuses; none where any text is fine.
std::optional<QString> refusedText(Kind kind, const QJsonValue& valid) {
    switch (kind) {
    // Right type, but no UUID can be read from it.
    case Kind::Uuid:
        return u"not-a-uuid"_s;
    // Has a time part, which a day-only field rejects, and lacks the fraction and Z suffix of
    // kStamp; both kinds must refuse it.
    case Kind::Date:
    case Kind::Day:
        return u"2024-05-01T12:30:45"_s;
    case Kind::Enum: {
        // Raw values compare exactly: a capital letter is no value.
        QString text = valid.toString();
        // For example project_manager becomes Project_manager.
        text[0] = text[0].toUpper();
        return text;
    }
    // Any text is fine for Text, and the other kinds do not take a string at all, which wrongType
    // covers.
    case Kind::Text:
    case Kind::Number:
    case Kind::Integer:
    case Kind::Bool:
    case Kind::UuidList:
        break;
    }
    return std::nullopt;
}

// Readable parameter names in test output.
void PrintTo(const RecordSpec& s, std::ostream* os) {
    *os << s.name;
}

// Every rule runs per record, once per decoder, through the helpers below.
class Records : public testing::TestWithParam<std::tuple<RecordSpec, Decoder>> {
protected:
    // The record spec and decoder come from the Combine in the All suite.
    const RecordSpec& spec() const { return std::get<0>(GetParam()); }
    Decoder decoder() const { return std::get<1>(GetParam()); }

    // The row as the decoder under test reads it, written back.
    QJsonObject roundTrip(const QJsonObject& row) const {
        // The list decoder reads the row wrapped as a one-element array; the object decoder reads
        // the row's own text.
        const QByteArray body = decoder() == Decoder::List
                                    ? listOf(row)
                                    : QJsonDocument(row).toJson(QJsonDocument::Compact);
        return spec().roundTrip(body, decoder());
    }
    // Returns the decoding error as a value so a test can both assert that one occurred and
    // inspect it; success gives nullopt, and other exceptions pass through.
    std::optional<DecodingError> decodeFailure(const QJsonObject& row) const {
        try {
            roundTrip(row);
        } catch (const DecodingError& e) {
            return e;
        }
        return std::nullopt;
    }
    // Where the row's own failures sit: its position in a list, or the top.
    QStringList rowPath() const {
        // The list decoder reports row failures at [0], the object decoder at the empty path.
        return decoder() == Decoder::List ? QStringList{u"[0]"_s} : QStringList{};
    }
    // Appends to the temporary from rowPath: for key name in a list this gives [0], name.
    QStringList pathTo(const QString& key) const { return rowPath() << key; }
};

TEST_P(Records, FullRowWritesBackWithTheKeysItWasReadWith) {
    const RecordSpec& spec = this->spec();
    // Decoding and rewriting must lose nothing and add nothing: each key comes back in the same
    // written form.
    EXPECT_EQ(roundTrip(spec.row), spec.row);
}

TEST_P(Records, UnknownKeysAreIgnored) {
    const RecordSpec& spec = this->spec();
    QJsonObject row = spec.row;
    // A key no record knows, holding an array; the expected output is the untouched spec.row, so
    // the key must be dropped without an error.
    row.insert(u"some_new_column"_s, QJsonArray{1, 2});
    EXPECT_EQ(roundTrip(row), spec.row);
}

TEST_P(Records, RequiredKeysMissingOrNullFail) {
    const RecordSpec& spec = this->spec();
    for (const Field& f : spec.fields) {
        // Only required fields; optional ones have their own test below.
        if (!f.required)
            continue;
        const QString key = QString::fromLatin1(f.key);
        QJsonObject row = spec.row;
        // A missing key is reported at the row, not at the key, with missingKey naming it.
        row.remove(key);
        auto e = decodeFailure(row);
        ASSERT_TRUE(e) << spec.name << " without " << f.key;
        EXPECT_EQ(e->kind(), DecodingError::Kind::KeyNotFound) << f.key;
        EXPECT_EQ(e->missingKey(), key);
        EXPECT_EQ(e->codingPath(), rowPath());

        // Present but null is a different failure, placed at the key itself.
        row.insert(key, QJsonValue::Null);
        e = decodeFailure(row);
        ASSERT_TRUE(e) << spec.name << " with null " << f.key;
        EXPECT_EQ(e->kind(), DecodingError::Kind::ValueNotFound) << f.key;
        EXPECT_EQ(e->codingPath(), pathTo(key));
    }
}

TEST_P(Records, OptionalKeysMissingOrNullHaveNoValue) {
    const RecordSpec& spec = this->spec();
    for (const Field& f : spec.fields) {
        if (f.required)
            continue;
        const QString key = QString::fromLatin1(f.key);
        QJsonObject expected = spec.row;
        expected.remove(key);
        // Without the key, the row must round trip to itself: an unset optional is written with no
        // key, never null.
        EXPECT_EQ(roundTrip(expected), expected) << spec.name << " without " << f.key;
        QJsonObject withNull = spec.row;
        withNull.insert(key, QJsonValue::Null);
        // Null reads as no value, so the written row has no key either: the same result as leaving
        // it out.
        EXPECT_EQ(roundTrip(withNull), expected) << spec.name << " null " << f.key;
    }
}

TEST_P(Records, EmptyTextIsAValue) {
    const RecordSpec& spec = this->spec();
    for (const Field& f : spec.fields) {
        if (f.kind != Kind::Text)
            continue;
        // Even for optional texts, where missing or null drop the key, "" is kept and written back
        // as "".
        QJsonObject row = spec.row;
        row.insert(QString::fromLatin1(f.key), u""_s);
        EXPECT_EQ(roundTrip(row), row) << spec.name << " empty " << f.key;
    }
}

TEST_P(Records, WrongJsonTypeFailsEvenWhenOptional) {
    const RecordSpec& spec = this->spec();
    for (const Field& f : spec.fields) {
        const QString key = QString::fromLatin1(f.key);
        QJsonObject row = spec.row;
        // Applied to optional fields too: a value of the wrong JSON type fails rather than reading
        // as no value.
        row.insert(key, wrongType(f.kind));
        const auto e = decodeFailure(row);
        ASSERT_TRUE(e) << spec.name << " wrong type " << f.key;
        // TypeMismatch, placed at the key, not at the row.
        EXPECT_EQ(e->kind(), DecodingError::Kind::TypeMismatch) << f.key;
        EXPECT_EQ(e->codingPath(), pathTo(key));
    }
}

TEST_P(Records, RefusedTextIsDataCorrupted) {
    const RecordSpec& spec = this->spec();
    for (const Field& f : spec.fields) {
        const QString key = QString::fromLatin1(f.key);
        // The row's valid value is passed so an enumeration has a known text to capitalize.
        const auto text = refusedText(f.kind, spec.row.value(key));
        // Kinds with no refused text, such as plain Text, are skipped.
        if (!text)
            continue;
        QJsonObject row = spec.row;
        row.insert(key, *text);
        const auto e = decodeFailure(row);
        ASSERT_TRUE(e) << spec.name << " refused " << f.key;
        // Right JSON type but unreadable content is DataCorrupted, kept apart from the
        // TypeMismatch of the wrong-type test.
        EXPECT_EQ(e->kind(), DecodingError::Kind::DataCorrupted) << f.key;
        EXPECT_EQ(e->codingPath(), pathTo(key));
        // The date message quotes the refused text verbatim.
        if (f.kind == Kind::Date || f.kind == Kind::Day) {
            EXPECT_EQ(e->debugDescription(), u"Unrecognized date format: "_s + *text);
        }
    }
}

// Positions of rows only exist in lists.
class RecordLists : public testing::TestWithParam<RecordSpec> {};

TEST_P(RecordLists, OneBadRowFailsTheWholeListAtItsPosition) {
    const auto& spec = GetParam();
    // Every spec lists id first, and it is required, so removing it is sure to fail that row.
    const Field& first = spec.fields.front();
    QJsonObject bad = spec.row;
    bad.remove(QString::fromLatin1(first.key));
    // Three good rows before the bad one, so the error must name position 3, not the first row.
    QJsonArray rows{spec.row, spec.row, spec.row, bad};
    try {
        // Indented rather than compact text; the list decoder reads either layout.
        spec.roundTrip(QJsonDocument(rows).toJson(), Decoder::List);
        FAIL() << spec.name;
    } catch (const DecodingError& e) {
        // Only the position: a missing key is reported at the row lacking it.
        EXPECT_EQ(e.codingPath(), QStringList{u"[3]"_s});
    } catch (...) {
        // roundTrip's size expectation is not reached; any other failure is wrong
        FAIL() << "unexpected exception";
    }
}

// For example SiteInList and SiteAsObject, so each decoder's run is named apart.
std::string nameOf(const testing::TestParamInfo<std::tuple<RecordSpec, Decoder>>& info) {
    const bool inList = std::get<1>(info.param) == Decoder::List;
    return std::string(std::get<0>(info.param).name) + (inList ? "InList" : "AsObject");
}

// Ten specs, each paired with both decoders.
INSTANTIATE_TEST_SUITE_P(All, Records,
                         testing::Combine(testing::ValuesIn(specs()),
                                          testing::Values(Decoder::List, Decoder::Object)),
                         nameOf);

// The same prefix is allowed since the fixture differs; each spec runs once, with the list decoder
// alone.
INSTANTIATE_TEST_SUITE_P(All, RecordLists, testing::ValuesIn(specs()),
                         [](const testing::TestParamInfo<RecordSpec>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
