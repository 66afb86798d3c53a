#include "models/AppDate.h"
#include "models/JsonReader.h"
#include "models/SupabaseDateFormatters.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

struct ParseCase {
    const char* text;
    std::optional<QDateTime> expected;
};

// Readable parameter names in test output.
void PrintTo(const ParseCase& s, std::ostream* os) {
    *os << s.text;
}

class DateParse : public testing::TestWithParam<ParseCase> {};

TEST_P(DateParse, ReadsOneOfFourFormsOrNothing) {
    const auto& c = GetParam();
    const auto parsed = SupabaseDateFormatters::parse(QString::fromLatin1(c.text));
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
    if (c.expected) {
        EXPECT_EQ(*parsed, *c.expected) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DateParse,
    testing::Values(
        // internet date-time with fraction and zone
        ParseCase{"2024-05-01T12:30:45.123456+00:00", utc(2024, 5, 1, 12, 30, 45, 123)},
        ParseCase{"2024-05-01T12:30:45.123Z", utc(2024, 5, 1, 12, 30, 45, 123)},
        ParseCase{"2024-05-01T12:30:45.5-02:30", utc(2024, 5, 1, 15, 0, 45, 500)},
        // without fraction
        ParseCase{"2024-05-01T12:30:45+00:00", utc(2024, 5, 1, 12, 30, 45)},
        ParseCase{"2024-05-01T12:30:45Z", utc(2024, 5, 1, 12, 30, 45)},
        ParseCase{"2024-05-01T01:00:00+02:00", utc(2024, 4, 30, 23, 0, 0)},
        // six fractional digits, no zone: UTC
        ParseCase{"2024-05-01T12:30:45.123456", utc(2024, 5, 1, 12, 30, 45, 123)},
        // date only: midnight UTC
        ParseCase{"2024-05-01", utc(2024, 5, 1)},
        // refused
        ParseCase{"2024-05-01T12:30:45", std::nullopt},
        ParseCase{"2024-05-01T12:30:45.123", std::nullopt},
        ParseCase{"2024-05-01 12:30:45+00:00", std::nullopt}, ParseCase{"2024-13-01", std::nullopt},
        ParseCase{"2024-02-30", std::nullopt}, ParseCase{"2024-5-1", std::nullopt},
        ParseCase{"2024-05-01Z", std::nullopt},
        ParseCase{"2024-05-01T12:30:45.123Zjunk", std::nullopt},
        ParseCase{" 2024-05-01", std::nullopt}, ParseCase{"", std::nullopt}));

// Each field just inside and just outside its range. The backend never sends
// hour 24 or a leap second, so those are refused rather than rolled over.
INSTANTIATE_TEST_SUITE_P(
    FieldEdges, DateParse,
    testing::Values(
        ParseCase{"2024-05-01T23:59:59Z", utc(2024, 5, 1, 23, 59, 59)},
        ParseCase{"2024-05-01T24:00:00Z", std::nullopt},
        ParseCase{"2024-05-01T12:60:00Z", std::nullopt},
        ParseCase{"2024-06-30T23:59:60Z", std::nullopt},
        ParseCase{"2024-12-31", utc(2024, 12, 31)}, ParseCase{"2024-00-10", std::nullopt},
        ParseCase{"2024-05-00", std::nullopt}, ParseCase{"2024-04-31", std::nullopt},
        ParseCase{"2024-02-29", utc(2024, 2, 29)}, ParseCase{"2023-02-29", std::nullopt},
        ParseCase{"2023-02-29T12:00:00Z", std::nullopt},
        // offsets: hours to 23, minutes to 59, and nothing after them
        ParseCase{"2024-05-01T12:00:00+23:59", utc(2024, 4, 30, 12, 1)},
        ParseCase{"2024-05-01T12:00:00-23:59", utc(2024, 5, 2, 11, 59)},
        ParseCase{"2024-05-01T12:00:00+24:00", std::nullopt},
        ParseCase{"2024-05-01T12:00:00+00:60", std::nullopt},
        ParseCase{"2024-05-01T12:00:00+00:00 ", std::nullopt},
        ParseCase{"2024-05-01T12:00:00.5+00:00 ", std::nullopt},
        // fractions: one digit up to nine; digits past the millisecond are
        // dropped, never rounded into the next second or day
        ParseCase{"2024-05-01T12:30:45.5Z", utc(2024, 5, 1, 12, 30, 45, 500)},
        ParseCase{"2024-05-01T12:30:45.123456789Z", utc(2024, 5, 1, 12, 30, 45, 123)},
        ParseCase{"2024-12-31T23:59:59.9999999Z", utc(2024, 12, 31, 23, 59, 59, 999)},
        ParseCase{"2024-05-01T12:30:45.Z", std::nullopt},
        // without a zone the fraction has exactly six digits
        ParseCase{"2024-05-01T12:30:45.12345", std::nullopt},
        ParseCase{"2024-05-01T12:30:45.1234567", std::nullopt}));

TEST(DateWrite, UtcWithMillisecondsAndZ) {
    const QDateTime local(QDate(2024, 3, 5), QTime(16, 7, 9, 250), QTimeZone(7200));
    EXPECT_EQ(SupabaseDateFormatters::format(local), u"2024-03-05T14:07:09.250Z"_s);
    EXPECT_EQ(SupabaseDateFormatters::format(utc(2024, 3, 5, 14, 7, 9)),
              u"2024-03-05T14:07:09.000Z"_s);
}

TEST(DateWrite, WrittenFormReadsBackToTheSameInstant) {
    const QDateTime t = utc(2031, 12, 31, 23, 59, 59, 999);
    EXPECT_EQ(SupabaseDateFormatters::parse(SupabaseDateFormatters::format(t)), t);
}

struct DateFieldCase {
    const char* json;
    DecodingError::Kind kind;
    const char* debugDescription; // checked when set
};

struct Stamped {
    std::optional<QDateTime> at;
    static Stamped fromJson(const JsonReader& r) { return {r.optionalDate("created_at"_L1)}; }
};

// Readable parameter names in test output.
void PrintTo(const DateFieldCase& s, std::ostream* os) {
    *os << s.json;
}

class DateField : public testing::TestWithParam<DateFieldCase> {};

TEST_P(DateField, FailsWithTheRightKind) {
    const auto& c = GetParam();
    try {
        json::decodeList<Stamped>(QByteArray(c.json));
        FAIL() << "decoded " << c.json;
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.kind(), c.kind);
        EXPECT_EQ(e.codingPath(), (QStringList{u"[0]"_s, u"created_at"_s}));
        if (c.debugDescription) {
            EXPECT_EQ(e.debugDescription(), QString::fromUtf8(c.debugDescription));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, DateField,
    testing::Values(
        DateFieldCase{R"([{"created_at":"2024-05-01T12:30:45"}])",
                      DecodingError::Kind::DataCorrupted,
                      "Unrecognized date format: 2024-05-01T12:30:45"},
        DateFieldCase{R"([{"created_at":"yesterday"}])", DecodingError::Kind::DataCorrupted,
                      "Unrecognized date format: yesterday"},
        // a number is a type mismatch, not an unrecognized format
        DateFieldCase{R"([{"created_at":1714566645}])", DecodingError::Kind::TypeMismatch, nullptr},
        DateFieldCase{R"([{"created_at":true}])", DecodingError::Kind::TypeMismatch, nullptr}));

TEST(AppDateEncode, InstantGivesItsUtcDay) {
    EXPECT_EQ(AppDate::encodeDateOnly(std::nullopt), std::nullopt);
    // 23:30 UTC is already the next day east of UTC; the UTC day is written.
    const QDateTime lateUtc = utc(2024, 5, 1, 23, 30);
    EXPECT_EQ(AppDate::encodeDateOnly(lateUtc), u"2024-05-01"_s);
    EXPECT_EQ(AppDate::encodeDateOnly(lateUtc.toTimeZone(QTimeZone(14 * 3600))), u"2024-05-01"_s);
    EXPECT_EQ(AppDate::encodeDateOnly(lateUtc.toTimeZone(QTimeZone(-12 * 3600))), u"2024-05-01"_s);
}

TEST(AppDateEncode, DayIsWrittenAsPicked) {
    EXPECT_EQ(AppDate::encodeDay(std::nullopt), std::nullopt);
    EXPECT_EQ(AppDate::encodeDay(QDate()), std::nullopt);
    EXPECT_EQ(AppDate::encodeDay(QDate(2024, 1, 9)), u"2024-01-09"_s);
}

class AppDateDisplay : public testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(AppDateDisplay, NoneIsEmDash) {
    EXPECT_EQ(AppDate::display(std::nullopt), QString(QChar(0x2014)));
    EXPECT_EQ(AppDate::displayDay(std::nullopt), QString(QChar(0x2014)));
}

TEST_F(AppDateDisplay, MediumDateInUsEnglish) {
    EXPECT_EQ(AppDate::displayDay(QDate(2024, 3, 5)), u"Mar 5, 2024"_s);
    // An instant is shown on its local day: the first and last half hour of a
    // local day fall on the UTC day before or after it in a zone far from UTC.
    for (const QTime time : {QTime(0, 30), QTime(23, 30)}) {
        const QDateTime local(QDate(2024, 3, 5), time, Qt::LocalTime);
        EXPECT_EQ(AppDate::display(local.toUTC()), u"Mar 5, 2024"_s) << time.toString().toStdString();
    }
}

TEST(AppDateMedium, OtherLocalesKeepTheirOrderWithoutWeekday) {
    const QString german = AppDate::mediumDate(QDate(2024, 3, 5), QLocale(QLocale::German));
    EXPECT_TRUE(german.startsWith(u"5."_s)) << german.toStdString();
    EXPECT_TRUE(german.contains(u"2024"_s));
    EXPECT_FALSE(german.contains(u"Dienstag"_s));
}

TEST(DueDay, ReadsAsTheStoredCalendarDayInEveryZone) {
    struct Row {
        std::optional<QDate> day;
        static Row fromJson(const JsonReader& r) { return {r.optionalDay("due_date"_L1)}; }
    };
    const auto rows = json::decodeList<Row>(QByteArray(
        R"([{"due_date":"2024-05-01"},{"due_date":"2024-05-01T00:00:00+00:00"},{"due_date":null},{}])"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].day, QDate(2024, 5, 1));
    EXPECT_EQ(rows[1].day, QDate(2024, 5, 1));
    EXPECT_EQ(rows[2].day, std::nullopt);
    EXPECT_EQ(rows[3].day, std::nullopt);
    // Written back and read again, the day never moves.
    EXPECT_EQ(AppDate::encodeDay(rows[0].day), u"2024-05-01"_s);
}

} // namespace
