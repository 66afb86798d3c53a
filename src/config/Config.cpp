/*
 * Works out the backend address, its public key and the version text once per process, from
 * Info.json beside the executable and from the environment, and builds the fixed web and support
 * addresses. current() caches resolve()'s answer in a function-local static. Every accessor
 * returns a reference into that same Resolved, which never changes afterwards.
 */
#include "config/Config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

const QString webAppRoot = u"https://app.ternwhistle.example"_s;
const QString publicSiteRoot = u"https://ternwhistle.example"_s;
const QString supportAddress = u"support@ternwhistle.example"_s;

// A non-empty text value of the information file, else none.
QString infoText(const QJsonObject& info, QLatin1StringView key) {
    const QJsonValue value = info.value(key);
    return value.isString() ? value.toString() : QString();
}

// The backend client needs an http(s) address with a host; anything else
// falls back rather than failing later in an obscure way.
bool usableAddress(const QString& text) {
    if (text.isEmpty())
        return false;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    // Strict parsing plus the scheme and host checks reject, for example, an ftp address or a bare
    // word.
    return url.isValid() && (scheme == "http"_L1 || scheme == "https"_L1) && !url.host().isEmpty();
}

} // namespace

Config::Resolved Config::resolve(const QJsonObject& info, const QProcessEnvironment& environment) {
    Resolved out;

    const QString envURL = environment.value(u"TW_SUPABASE_URL"_s);
    const QString infoURL = infoText(info, "SupabaseURL"_L1);
    // Each candidate must pass usableAddress. An unusable environment value falls through to the
    // file, and an unusable file value falls through to defaultSupabaseURL, so the result is never
    // an empty address.
    if (usableAddress(envURL))
        out.supabaseURL = QUrl(envURL, QUrl::StrictMode);
    else if (usableAddress(infoURL))
        out.supabaseURL = QUrl(infoURL, QUrl::StrictMode);
    else
        out.supabaseURL = QUrl(QString::fromLatin1(defaultSupabaseURL));

    // Used exactly as given: no trimming, no check of its form.
    const QString envKey = environment.value(u"TW_SUPABASE_ANON_KEY"_s);
    out.supabaseAnonKey = !envKey.isEmpty() ? envKey : infoText(info, "SupabaseAnonKey"_L1);
    // Only the key is checked here; the URL and version always have a fallback, so missingSettings
    // can hold at most this one name.
    if (out.supabaseAnonKey.isEmpty())
        out.missingSettings.append(u"SupabaseAnonKey"_s);

    out.version = infoText(info, "CFBundleShortVersionString"_L1);
    if (out.version.isEmpty())
        out.version = QStringLiteral(TW_VERSION);
    return out;
}

QJsonObject Config::readInfo(const QString& path) {
    QFile file(path);
    // An unopenable file, invalid JSON or a top-level array all give an empty object, which
    // resolve treats as having no file values.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    return doc.isObject() ? doc.object() : QJsonObject();
}

const Config::Resolved& Config::current() {
    // Initialised on the first call only. If that call comes before the QCoreApplication exists,
    // Info.json is never read, and later environment changes are never seen.
    static const Resolved resolved = [] {
        // Without an application object there is no executable folder to look in.
        const QString dir =
            QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
        const QJsonObject info =
            dir.isEmpty() ? QJsonObject() : readInfo(QDir(dir).filePath(u"Info.json"_s));
        return resolve(info, QProcessEnvironment::systemEnvironment());
    }();
    return resolved;
}

const QUrl& Config::supabaseURL() {
    return current().supabaseURL;
}

const QString& Config::supabaseAnonKey() {
    return current().supabaseAnonKey;
}

const QString& Config::version() {
    return current().version;
}

const QStringList& Config::missingSettings() {
    return current().missingSettings;
}

QString Config::missingSettingsMessage(const QStringList& missing) {
    // One line per name, joined by line breaks; an empty list gives an empty string.
    QStringList lines;
    for (const QString& name : missing) {
        if (name == "SupabaseAnonKey"_L1) {
            lines.append(u"The setting \"SupabaseAnonKey\" (the backend's public client key) is "
                         u"missing. Give it in Info.json beside the program or in the "
                         u"environment variable TW_SUPABASE_ANON_KEY."_s);
        } else {
            lines.append(u"The setting \"%1\" is missing."_s.arg(name));
        }
    }
    return lines.join(u'\n');
}

QUrl Config::webAppURL() {
    return QUrl(webAppRoot);
}

QUrl Config::billingURL() {
    return QUrl(webAppRoot + u"/#billing"_s);
}

QUrl Config::floorPlansURL() {
    return QUrl(webAppRoot + u"/#floor-plans"_s);
}

QUrl Config::pricingURL() {
    return QUrl(publicSiteRoot + u"/pricing"_s);
}

QUrl Config::privacyURL() {
    return QUrl(publicSiteRoot + u"/privacy"_s);
}

QUrl Config::termsURL() {
    return QUrl(publicSiteRoot + u"/terms"_s);
}

QUrl Config::supportURL() {
    return QUrl(publicSiteRoot + u"/support"_s);
}

QString Config::supportEmail() {
    return supportAddress;
}

QUrl Config::supportMailURL() {
    return QUrl(u"mailto:"_s + supportAddress);
}
