#pragma once

#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

// The program's fixed settings: the backend address and public key, the
// version text, and the addresses of the web pages it opens.
//
// The backend settings come from "Info.json" beside the executable (written by
// the build); the environment variables TW_SUPABASE_URL and
// TW_SUPABASE_ANON_KEY, when set and not empty, take precedence. No key is
// built in. Every value is worked out once, on first use.
class Config {
public:
    Config() = delete;

    // What the settings resolve to for one information file and environment.
    struct Resolved {
        QUrl supabaseURL;
        QString supabaseAnonKey;
        QString version;
        // Names of the settings the program cannot run without that have no value.
        QStringList missingSettings;
    };

    static constexpr const char* defaultSupabaseURL = "http://127.0.0.1:54321";

    // Pure resolution, so it can be checked without files or a process environment.
    static Resolved resolve(const QJsonObject& info, const QProcessEnvironment& environment);
    // The information file's object; an empty object when missing or unreadable.
    static QJsonObject readInfo(const QString& path);

    static const QUrl& supabaseURL();
    static const QString& supabaseAnonKey();
    // "CFBundleShortVersionString" of the information file.
    static const QString& version();
    static const QStringList& missingSettings();
    // A message naming each missing setting and where to give it.
    static QString missingSettingsMessage(const QStringList& missing);

    static QUrl webAppURL();
    static QUrl billingURL();
    static QUrl floorPlansURL();
    static QUrl pricingURL();
    static QUrl privacyURL();
    static QUrl termsURL();
    static QUrl supportURL();
    static QString supportEmail();
    // "mailto:" followed by the support address, nothing more.
    static QUrl supportMailURL();

private:
    static const Resolved& current();
};
