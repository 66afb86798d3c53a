// Nested objects follow the same reading rules as every other field, from a
// parsed object and from a list's text alike, and a session's user is read
// through them.
#include "backend/AuthSession.h"
#include "models/JsonReader.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Gives the decoders a type whose only field is read through nestedObject, so each outcome below
// comes from that one read.
struct Holder {
    QJsonObject inner;
    static Holder fromJson(const JsonReader& r) { return {r.nestedObject("inner"_L1)}; }
};

// Kind left empty means decoding must succeed; otherwise text is the exact debugDescription
// expected.
struct Case {
    const char* member; // the "inner" member as written, or empty for none
    std::optional<DecodingError::Kind> kind;
    const char* text;
};

TEST(NestedObject, FollowsTheFieldRulesInBothDecoders) {
    const Case cases[] = {
        {R"("inner":{"a":[1,{"b":"\u00e9"}],"c":null})", std::nullopt, ""},
        {R"("inner":{})", std::nullopt, ""},
        {"", DecodingError::Kind::KeyNotFound, "No value associated with key \"inner\"."},
        {R"("inner":null)", DecodingError::Kind::ValueNotFound,
         "Expected Dictionary<String, Any> value but found null instead."},
        {R"("inner":"{}")", DecodingError::Kind::TypeMismatch,
         "Expected to decode Dictionary<String, Any> but found a string instead."},
        {R"("inner":[])", DecodingError::Kind::TypeMismatch,
         "Expected to decode Dictionary<String, Any> but found an array instead."},
    };
    for (const Case& c : cases) {
        // The empty member gives {}, so the key is missing.
        const QByteArray object = "{" + QByteArray(c.member) + "}";
        const QJsonObject expected =
            QJsonDocument::fromJson(object).object().value("inner"_L1).toObject();
        for (const bool inList : {false, true}) {
            try {
                const Holder read = inList ? json::decodeList<Holder>("[" + object + "]").value(0)
                                           : json::decodeObject<Holder>(object);
                EXPECT_FALSE(c.kind) << c.member << (inList ? " in a list" : "");
                EXPECT_EQ(read.inner, expected) << c.member;
            } catch (const DecodingError& e) {
                // ASSERT leaves the whole test, so an unexpected failure stops the remaining
                // cases.
                ASSERT_TRUE(c.kind) << c.member << ": " << qPrintable(e.debugDescription());
                EXPECT_EQ(e.kind(), *c.kind) << c.member;
                EXPECT_EQ(e.debugDescription(), QString::fromUtf8(c.text)) << c.member;
                // A list puts the row position first. A missing key is reported at the object
                // lacking it, so "inner" is added only for the other kinds: null in a list gives
                // [0], inner.
                QStringList path = inList ? QStringList{u"[0]"_s} : QStringList{};
                if (*c.kind != DecodingError::Kind::KeyNotFound)
                    path << u"inner"_s;
                EXPECT_EQ(e.codingPath(), path) << c.member << (inList ? " in a list" : "");
            }
        }
    }
}

TEST(SessionUser, IsReadWholeAndFailsAtItsPath) {
    const QByteArray session =
        R"({"access_token":"a","token_type":"bearer","expires_in":3600,"refresh_token":"r","user":%1})";
    const auto decode = [&](const char* user) {
        // Copied because replace works in place and session is const.
        const QJsonObject object = json::parseObject(QByteArray(session).replace("%1", user));
        // The 1000 passed here plus expires_in 3600 gives the expiresAt of 4600 checked below.
        return AuthSession::fromJson(JsonReader(object, nullptr), 1000);
    };

    const AuthSession read =
        decode(R"({"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","email":"a@b.c","role":"x"})");
    EXPECT_EQ(read.user.id, QUuid::fromString(u"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f"_s));
    EXPECT_EQ(read.user.email, u"a@b.c"_s);
    // raw keeps the whole user object, so keys with no field of their own, such as role, stay
    // readable.
    EXPECT_EQ(read.user.raw.value("role"_L1).toString(), u"x"_s);
    EXPECT_EQ(read.expiresAt, 4600);

    struct Failure {
        const char* user;
        DecodingError::Kind kind;
        QStringList path;
    };
    // A bad id is reported one level deeper, at user then id; a missing id is reported at user,
    // the object lacking it.
    const Failure failures[] = {
        {"null", DecodingError::Kind::ValueNotFound, {u"user"_s}},
        {"7", DecodingError::Kind::TypeMismatch, {u"user"_s}},
        {R"({"email":"a@b.c"})", DecodingError::Kind::KeyNotFound, {u"user"_s}},
        {R"({"id":"nope"})", DecodingError::Kind::DataCorrupted, {u"user"_s, u"id"_s}},
    };
    for (const Failure& f : failures) {
        try {
            decode(f.user);
            // Non-fatal, so later cases still run.
            ADD_FAILURE() << f.user;
        } catch (const DecodingError& e) {
            EXPECT_EQ(e.kind(), f.kind) << f.user;
            EXPECT_EQ(e.codingPath(), f.path) << f.user;
        }
    }
}

} // namespace
