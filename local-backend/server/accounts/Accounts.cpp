/*
 * Checks and stores account addresses and passwords in auth.users. Passwords are hashed in the
 * database with bcrypt through extensions.crypt, so plain passwords go only as query parameters
 * and no hash is computed here. The checks (normalEmail, looksLikeEmail, hasInvisibleCharacter,
 * checkNewPassword) run before createAccount or changePassword, which trust what they are given;
 * changePassword also deletes the account's sessions.
 */
#include "accounts/Accounts.h"

#include "Pg.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace lb {

namespace {

constexpr int kMinPasswordLength = 6;
// bcrypt reads only the first 72 bytes; a longer password would silently
// match any other with the same start.
constexpr int kMaxPasswordBytes = 72;

} // namespace

QString normalEmail(const QString& typed) {
    return typed.trimmed().toLower();
}

bool looksLikeEmail(const QString& email) {
    static const QRegularExpression pattern(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    return email.size() <= 255 && pattern.match(email).hasMatch();
}

bool hasInvisibleCharacter(const QString& typed) {
    // By code point, so characters beyond the first plane (the tag
    // characters among them) are judged whole rather than as surrogates.
    for (const uint c : typed.toUcs4()) {
        switch (QChar::category(char32_t(c))) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
        }
    }
    return false;
}

std::optional<AccountRefusal> checkNewPassword(const QString& password) {
    // The checks run in this order, so an over-long password is refused for length before it could
    // be reported as weak.
    if (password.isEmpty())
        return AccountRefusal{
            400, "validation_failed", QStringLiteral("Signup requires a valid password"), {}};
    // Counted in UTF-8 bytes, so 40 copies of "é" (80 bytes) are refused although they are 40
    // characters.
    if (password.toUtf8().size() > kMaxPasswordBytes)
        return AccountRefusal{400,
                              "validation_failed",
                              QStringLiteral("Password cannot be longer than 72 characters"),
                              {}};
    // Here the count is in UTF-16 units rather than bytes.
    if (password.size() < kMinPasswordLength) {
        QJsonObject extra;
        extra["weak_password"] = QJsonObject{{"reasons", QJsonArray{"length"}}};
        return AccountRefusal{422, "weak_password",
                              QStringLiteral("Password should be at least 6 characters."), extra};
    }
    return std::nullopt;
}

std::optional<Credentials> checkCredentials(PgConnection& db, const QString& email,
                                            const QString& password) {
    // crypt with the stored hash as its salt hashes the typed password the same way, so only the
    // right password reproduces the stored value; a wrong password and an unknown address both
    // give no row.
    const PgResult r = db.exec(
        "select id, email_confirmed_at is not null from auth.users "
        "where email = $1 and encrypted_password = extensions.crypt($2, encrypted_password)",
        {PgParam::text(email), PgParam::text(password)});
    if (r.rows() == 0)
        return std::nullopt;
    return Credentials{r.text(0, 0), r.boolean(0, 1)};
}

std::optional<QString> createAccount(PgConnection& db, const QString& email,
                                     const QString& password, bool confirmed,
                                     const QJsonObject& metadata) {
    // A fresh bcrypt salt for each account; the confirmed flag travels as the text "true" or
    // "false" and is cast in SQL. An address already taken inserts nothing and returns no row.
    const PgResult inserted = db.exec(
        "insert into auth.users (email, encrypted_password, email_confirmed_at, "
        "raw_user_meta_data) "
        "values ($1, extensions.crypt($2, extensions.gen_salt('bf')), "
        "case when $3::boolean then now() else null end, $4::jsonb) "
        "on conflict (email) do nothing returning id",
        {PgParam::text(email), PgParam::text(password), PgParam::utf8(confirmed ? "true" : "false"),
         PgParam::utf8(QJsonDocument(metadata).toJson(QJsonDocument::Compact))});
    if (inserted.rows() == 0)
        return std::nullopt;
    return inserted.text(0, 0);
}

void changePassword(PgConnection& db, const QString& userId, const QString& password) {
    db.exec("update auth.users set encrypted_password = extensions.crypt($2, "
            "extensions.gen_salt('bf')), updated_at = now() where id = $1",
            {PgParam::text(userId), PgParam::text(password)});
    // Sessions own their refresh tokens, so this ends every one of them.
    db.exec("delete from auth.sessions where user_id = $1", {PgParam::text(userId)});
}

void confirmAddress(PgConnection& db, const QString& userId) {
    // coalesce keeps the first confirmation time when an address is confirmed again.
    db.exec("update auth.users set email_confirmed_at = coalesce(email_confirmed_at, now()), "
            "updated_at = now() where id = $1",
            {PgParam::text(userId)});
}

} // namespace lb
