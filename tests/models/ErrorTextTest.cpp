/*
 * Pins the exact user-facing text produced for errors: TWError's own messages, prettyError applied
 * to DecodingError values built by hand, and prettyError applied to what json::decodeList<Site>
 * throws for real malformed replies. prettyError takes any std::exception, so the tests also check
 * that a TWError seen through its base gives the same text from what() and from prettyError.
 * Errors of other types are expected to come out as their own description or what() text.
 */
#include "errors/EncodingError.h"
#include "errors/PrettyError.h"
#include "errors/TWError.h"
#include "models/Site.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

TEST(TWErrorText, EmptyResponseNamesTheEntityWord) {
    const std::pair<const char*, const char*> cases[] = {
        {"site", "The server didn't return the saved site. It may not have been saved \u2014 "
                 "please refresh and try again."},
        {"cable run", "The server didn't return the saved cable run. It may not have been "
                      "saved \u2014 please refresh and try again."},
        {"turnover item", "The server didn't return the saved turnover item. It may not have "
                          "been saved \u2014 please refresh and try again."},
    };
    for (const auto& [entity, text] : cases) {
        // emptyResponse places the entity word into a fixed sentence, so the word may hold spaces,
        // as in "cable run".
        const TWError e = TWError::emptyResponse(QString::fromUtf8(entity));
        EXPECT_EQ(e.description(), QString::fromUtf8(text));
        // Seen as any exception, the text is the same.
        const std::exception& generic = e;
        // Compared byte for byte as C strings, so what() must return the same UTF-8 text that
        // description() holds.
        EXPECT_STREQ(generic.what(), text);
        EXPECT_EQ(prettyError(generic), QString::fromUtf8(text));
    }
}

TEST(TWErrorText, MessageIsItsText) {
    // message() uses the given text unchanged as its description.
    const auto e = TWError::message(u"Organization created but could not be loaded."_s);
    EXPECT_EQ(e.description(), u"Organization created but could not be loaded."_s);
    EXPECT_EQ(prettyError(e), e.description());
}

// The name only labels a failing case in the test output.
struct PrettyCase {
    const char* name;
    DecodingError error;
    const char* text;
};

TEST(PrettyErrorText, DecodingErrorsNameTheirKindAndPath) {
    using K = DecodingError::Kind;
    // The expected texts show the format: KeyNotFound gives "missing key 'K' (path)" with K taken
    // from the fourth argument, while the third argument "d" never appears. The other kinds give
    // "<kind> at <path>", with TypeMismatch and DataCorrupted adding ": " and the description.
    // Path parts are joined with dots, as in [3].status; an empty path leaves nothing between "at
    // " and ":".
    const PrettyCase cases[] = {
        {"missing key at the top", DecodingError(K::KeyNotFound, {}, u"d"_s, u"name"_s),
         "missing key 'name' ()"},
        {"missing key in a row", DecodingError(K::KeyNotFound, {u"[3]"_s}, u"d"_s, u"status"_s),
         "missing key 'status' ([3])"},
        {"value not found", DecodingError(K::ValueNotFound, {u"address"_s, u"city"_s}, u"d"_s),
         "value not found at address.city"},
        {"type mismatch, empty path",
         DecodingError(K::TypeMismatch, {}, u"Expected to decode Array<Any>."_s),
         "type mismatch at : Expected to decode Array<Any>."},
        {"data corrupted",
         DecodingError(K::DataCorrupted, {u"[3]"_s, u"status"_s}, u"bad status"_s),
         "data corrupted at [3].status: bad status"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prettyError(c.error), QString::fromUtf8(c.text)) << c.name;
}

// The texts for real replies, through the decoder that produces them.
TEST(PrettyErrorText, RealRepliesNameTheFailingField) {
    // A complete row; each failing body below differs from it in one field or in its shape.
    const QByteArray good =
        R"({"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","organization_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","name":"a","status":"active"})";
    // In the first body the fourth element, index [3], has "Active", which case-sensitive fromRaw
    // refuses. The others cover a missing key, a null required value, a date without a zone, a
    // number where text is expected, and an object sent where a list is expected, which fails at
    // the top with an empty path.
    const std::pair<QByteArray, const char*> cases[] = {
        {"[" + good + "," + good + "," + good +
             R"(,{"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","organization_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","name":"a","status":"Active"}])",
         "data corrupted at [3].status: Cannot initialize Status from invalid String value "
         "Active"},
        {R"([{"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","organization_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","name":"a"}])",
         "missing key 'status' ([0])"},
        {R"([{"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","organization_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","name":null,"status":"active"}])",
         "value not found at [0].name"},
        {R"([{"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","organization_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","name":"a","status":"active","created_at":"2024-05-01T12:30:45"}])",
         "data corrupted at [0].created_at: Unrecognized date format: 2024-05-01T12:30:45"},
        {R"([{"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","organization_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","name":"a","status":"active","address":7}])",
         "type mismatch at [0].address: Expected to decode String but found a number instead."},
        {R"({"message":"nope"})",
         "type mismatch at : Expected to decode Array<Any> but found a dictionary instead."},
    };
    for (const auto& [body, text] : cases) {
        // FAIL() records a fatal failure and returns from the test if any body decodes without
        // throwing.
        try {
            json::decodeList<Site>(body);
            FAIL() << body.constData();
        } catch (const std::exception& e) {
            // Caught as std::exception, so the test holds whatever concrete error type the decoder
            // throws.
            EXPECT_EQ(prettyError(e), QString::fromUtf8(text));
        }
    }
}

TEST(PrettyErrorText, OtherErrorsGiveTheirDescription) {
    // The argument is the name of the field that could not be encoded; only equality with
    // description() is checked, not its wording.
    const EncodingError encoding(u"length_ft"_s);
    EXPECT_EQ(prettyError(encoding), encoding.description());
    // An exception of a type the errors code does not define comes out as its what() text.
    EXPECT_EQ(prettyError(std::runtime_error("socket closed")), u"socket closed"_s);
}

} // namespace
