/*
 * Tests how Config::resolve builds the app's settings from an information-file JSON object and a
 * process environment: the backend address, the anon key, the version and the list of missing
 * settings. An environment value wins over the file only when it is non-empty and, for the
 * address, usable. A bad address falls back to the file's, and a bad file address falls back to
 * the built-in default. The last test checks that the fixed page addresses hang off two roots on
 * different hosts.
 */
#include "backend/HttpClient.h"
#include "config/Config.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds an environment from literal pairs; a default-constructed QProcessEnvironment stands for
// no variables at all. A pair with an empty value still inserts the variable, which the tests
// expect to be read as unset.
QProcessEnvironment env(std::initializer_list<std::pair<const char*, const char*>> vars) {
    QProcessEnvironment e;
    for (const auto& [k, v] : vars)
        e.insert(QString::fromLatin1(k), QString::fromLatin1(v));
    return e;
}

// One address case: the file entries, the environment, and the URL that resolve must produce.
struct UrlCase {
    const char* name;
    QJsonObject info;
    QProcessEnvironment environment;
    const char* url;
};

TEST(ConfigResolve, BackendAddress) {
    const UrlCase cases[] = {
        {"no entry", {}, {}, "http://127.0.0.1:54321"},
        {"empty entry", {{"SupabaseURL", ""}}, {}, "http://127.0.0.1:54321"},
        {"number", {{"SupabaseURL", 5}}, {}, "http://127.0.0.1:54321"},
        {"unparsable", {{"SupabaseURL", "http://exa mple.com"}}, {}, "http://127.0.0.1:54321"},
        {"no host", {{"SupabaseURL", "https://"}}, {}, "http://127.0.0.1:54321"},
        {"not http", {{"SupabaseURL", "ftp://x.example"}}, {}, "http://127.0.0.1:54321"},
        {"used as given, path included",
         {{"SupabaseURL", "https://x.example/base"}},
         {},
         "https://x.example/base"},
        {"environment wins",
         {{"SupabaseURL", "https://x.example"}},
         env({{"TW_SUPABASE_URL", "http://127.0.0.1:6000"}}),
         "http://127.0.0.1:6000"},
        {"empty environment value is unset",
         {{"SupabaseURL", "https://x.example"}},
         env({{"TW_SUPABASE_URL", ""}}),
         "https://x.example"},
        {"unusable environment value falls back to the file",
         {{"SupabaseURL", "https://x.example"}},
         env({{"TW_SUPABASE_URL", "nonsense"}}),
         "https://x.example"},
    };
    // Compared as QUrl values, so the expected text is parsed the same way the resolved address
    // is.
    for (const auto& c : cases) {
        EXPECT_EQ(Config::resolve(c.info, c.environment).supabaseURL,
                  QUrl(QString::fromLatin1(c.url)))
            << c.name;
    }
}

// The address as a person types or pastes it, read from the file and from the
// environment (which wins over a file address). Letter case and trailing
// slashes reach the same backend; surrounding blanks are not part of an
// address, so it is refused like any other unparsable text.
TEST(ConfigResolve, TypedBackendAddressReachesTheSameBackend) {
    // A null restBase marks a typed address that must be refused.
    const struct {
        const char* typed;
        const char* restBase; // none: refused
    } cases[] = {
        {"https://x.example", "https://x.example/rest/v1"},
        {"https://x.example/", "https://x.example/rest/v1"},
        {"https://x.example///", "https://x.example/rest/v1"},
        {"HTTPS://X.EXAMPLE", "https://x.example/rest/v1"},
        {"Https://X.Example/", "https://x.example/rest/v1"},
        {"https://x.example/base/", "https://x.example/base/rest/v1"},
        {" https://x.example", nullptr},
        {"https://x.example ", nullptr},
        {"https://x.example/ ", nullptr},
        {"https://x.example\n", nullptr},
        {"\thttps://x.example", nullptr},
    };
    const QString fileAddress = u"https://file.example"_s;
    for (const auto& c : cases) {
        const auto restBase = [](const QUrl& base) {
            return http::buildUrl(base, "rest/v1").toString();
        };
        const QString fromFile =
            restBase(Config::resolve({{"SupabaseURL", c.typed}}, {}).supabaseURL);
        const QString fromEnvironment = restBase(
            Config::resolve({{"SupabaseURL", fileAddress}},
                            env({{"TW_SUPABASE_URL", c.typed}}))
                .supabaseURL);
        if (c.restBase) {
            EXPECT_EQ(fromFile, QString::fromLatin1(c.restBase)) << c.typed;
            EXPECT_EQ(fromEnvironment, QString::fromLatin1(c.restBase)) << c.typed;
        } else {
            EXPECT_EQ(fromFile, QString::fromLatin1(Config::defaultSupabaseURL) + u"/rest/v1"_s)
                << c.typed;
            EXPECT_EQ(fromEnvironment, fileAddress + u"/rest/v1"_s) << c.typed;
        }
    }
}

TEST(ConfigResolve, KeyIsUsedUnchangedAndNamedWhenMissing) {
    // Unlike the address, the key keeps its surrounding blanks exactly as given.
    auto r = Config::resolve({{"SupabaseAnonKey", " key "}}, {});
    EXPECT_EQ(r.supabaseAnonKey, u" key "_s);
    EXPECT_TRUE(r.missingSettings.isEmpty());

    r = Config::resolve({{"SupabaseAnonKey", "file"}}, env({{"TW_SUPABASE_ANON_KEY", "env"}}));
    EXPECT_EQ(r.supabaseAnonKey, u"env"_s);

    // With an empty environment value, a missing, empty or non-string file key each leaves the key
    // empty. Each time, missingSettings names exactly "SupabaseAnonKey".
    for (const QJsonObject& info : {QJsonObject{}, QJsonObject{{"SupabaseAnonKey", ""}},
                                    QJsonObject{{"SupabaseAnonKey", 1}}}) {
        r = Config::resolve(info, env({{"TW_SUPABASE_ANON_KEY", ""}}));
        EXPECT_TRUE(r.supabaseAnonKey.isEmpty());
        EXPECT_EQ(r.missingSettings, QStringList{u"SupabaseAnonKey"_s});
    }
    // r still holds the result of the last loop case. The message must name both places a key can
    // come from: the file entry and the environment variable.
    EXPECT_TRUE(Config::missingSettingsMessage(r.missingSettings).contains(u"SupabaseAnonKey"_s));
    EXPECT_TRUE(
        Config::missingSettingsMessage(r.missingSettings).contains(u"TW_SUPABASE_ANON_KEY"_s));
}

TEST(ConfigResolve, VersionFromTheInformationFile) {
    EXPECT_EQ(Config::resolve({{"CFBundleShortVersionString", "2.3.4"}}, {}).version, u"2.3.4"_s);
    // With no version in the information file, the version is the TW_VERSION compile-time value.
    EXPECT_EQ(Config::resolve({}, {}).version, QStringLiteral(TW_VERSION));
}

TEST(ConfigPages, AddressesShareTheirRoots) {
    const QString app = Config::webAppURL().toString();
    EXPECT_TRUE(app.startsWith(u"https://"_s));
    EXPECT_EQ(Config::billingURL().toString(), app + u"/#billing"_s);
    EXPECT_EQ(Config::floorPlansURL().toString(), app + u"/#floor-plans"_s);

    const QString site = Config::pricingURL().toString().chopped(int(qstrlen("/pricing")));
    EXPECT_NE(QUrl(site).host(), Config::webAppURL().host());
    EXPECT_EQ(Config::privacyURL().toString(), site + u"/privacy"_s);
    EXPECT_EQ(Config::termsURL().toString(), site + u"/terms"_s);
    EXPECT_EQ(Config::supportURL().toString(), site + u"/support"_s);
    EXPECT_EQ(Config::supportMailURL().toString(), u"mailto:"_s + Config::supportEmail());
}

} // namespace
