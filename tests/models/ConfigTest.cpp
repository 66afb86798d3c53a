#include "config/Config.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QProcessEnvironment env(std::initializer_list<std::pair<const char*, const char*>> vars) {
    QProcessEnvironment e;
    for (const auto& [k, v] : vars)
        e.insert(QString::fromLatin1(k), QString::fromLatin1(v));
    return e;
}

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
    for (const auto& c : cases) {
        EXPECT_EQ(Config::resolve(c.info, c.environment).supabaseURL,
                  QUrl(QString::fromLatin1(c.url)))
            << c.name;
    }
}

TEST(ConfigResolve, KeyIsUsedUnchangedAndNamedWhenMissing) {
    auto r = Config::resolve({{"SupabaseAnonKey", " key "}}, {});
    EXPECT_EQ(r.supabaseAnonKey, u" key "_s);
    EXPECT_TRUE(r.missingSettings.isEmpty());

    r = Config::resolve({{"SupabaseAnonKey", "file"}}, env({{"TW_SUPABASE_ANON_KEY", "env"}}));
    EXPECT_EQ(r.supabaseAnonKey, u"env"_s);

    for (const QJsonObject& info : {QJsonObject{}, QJsonObject{{"SupabaseAnonKey", ""}},
                                    QJsonObject{{"SupabaseAnonKey", 1}}}) {
        r = Config::resolve(info, env({{"TW_SUPABASE_ANON_KEY", ""}}));
        EXPECT_TRUE(r.supabaseAnonKey.isEmpty());
        EXPECT_EQ(r.missingSettings, QStringList{u"SupabaseAnonKey"_s});
    }
    EXPECT_TRUE(Config::missingSettingsMessage(r.missingSettings).contains(u"SupabaseAnonKey"_s));
    EXPECT_TRUE(
        Config::missingSettingsMessage(r.missingSettings).contains(u"TW_SUPABASE_ANON_KEY"_s));
}

TEST(ConfigResolve, VersionFromTheInformationFile) {
    EXPECT_EQ(Config::resolve({{"CFBundleShortVersionString", "2.3.4"}}, {}).version, u"2.3.4"_s);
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
