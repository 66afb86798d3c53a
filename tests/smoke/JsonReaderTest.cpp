/*
 * Checks that a failed list decode names the failing row and field, not just the failure.
 */
#include "models/JsonReader.h"

#include <gtest/gtest.h>

namespace {
struct Row {
    QString name;
    static Row fromJson(const JsonReader& r) { return {r.string(QLatin1StringView("name"))}; }
};
} // namespace

TEST(JsonReader, ReportsPathOfFailingRow) {
    try {
        // The second row's name is a number, not a string, so decoding fails there and the path
        // reads index 1, then "name".
        json::decodeList<Row>(QByteArray(R"([{"name":"a"},{"name":3}])"));
        FAIL() << "expected a decoding error";
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.kind(), DecodingError::Kind::TypeMismatch);
        EXPECT_EQ(e.codingPath().join(u'.'), QStringLiteral("[1].name"));
    }
}
