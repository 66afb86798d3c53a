#include "links/OneTimeTokens.h"

#include "Jwt.h"
#include "Pg.h"

#include <QUuid>

namespace lb {

namespace {

const char* kindName(OneTimeTokens::Kind kind) {
    return kind == OneTimeTokens::Kind::Recovery ? "recovery_token" : "confirmation_token";
}

} // namespace

LinkToken OneTimeTokens::issue(PgConnection& db, const QString& userId, Kind kind,
                               qint64 lifetimeSeconds) {
    LinkToken token;
    token.secret = jwt::randomToken(32);
    db.exec("delete from auth.one_time_tokens where user_id = $1 and token_type = $2",
            {PgParam::text(userId), PgParam::utf8(kindName(kind))});
    const PgResult r = db.exec(
        "insert into auth.one_time_tokens (user_id, token_type, token_hash, expires_at) "
        "values ($1, $2, decode($3, 'hex'), now() + make_interval(secs => $4::bigint)) "
        "returning id",
        {PgParam::text(userId), PgParam::utf8(kindName(kind)), PgParam::utf8(token.digestHex()),
         PgParam::utf8(QByteArray::number(lifetimeSeconds))});
    token.id = r.text(0, 0);
    return token;
}

OneTimeTokens::Issued OneTimeTokens::issueRecovery(PgConnection& db, const QString& email,
                                                   qint64 lifetimeSeconds,
                                                   qint64 resendAfterSeconds) {
    Issued issued;
    issued.token.secret = jwt::randomToken(32);
    // One statement either way. A stored token makes the commit wait for the
    // log to reach the disk; the log message makes a commit that stores
    // nothing wait as long. (Not waiting at all would only move the wait into
    // whichever request comes next.) The account's row is locked, so of two
    // requests at once only one finds the address due a mail.
    const PgResult r = db.exec(
        "with account as (select id, recovery_sent_at from auth.users where email = $1 "
        "for update), "
        "due as (select id from account where recovery_sent_at is null or recovery_sent_at <= "
        "now() - make_interval(secs => $5::bigint)), "
        "stamped as (update auth.users u set recovery_sent_at = now() from due d "
        "where u.id = d.id), "
        "old as (delete from auth.one_time_tokens t using due a "
        "where t.user_id = a.id and t.token_type = $2), "
        "made as (insert into auth.one_time_tokens (user_id, token_type, token_hash, expires_at) "
        "select a.id, $2, decode($3, 'hex'), now() + make_interval(secs => $4::bigint) "
        "from due a returning id) "
        "select (select id from made), pg_logical_emit_message(true, 'one_time_tokens', '')",
        {PgParam::text(email), PgParam::utf8(kindName(Kind::Recovery)),
         PgParam::utf8(issued.token.digestHex()),
         PgParam::utf8(QByteArray::number(lifetimeSeconds)),
         PgParam::utf8(QByteArray::number(resendAfterSeconds))});
    issued.mail = !r.isNull(0, 0);
    // Without a mail the token goes nowhere; it keeps its usual shape.
    issued.token.id =
        issued.mail ? r.text(0, 0) : QUuid::createUuid().toString(QUuid::WithoutBraces);
    return issued;
}

OneTimeTokens::Found OneTimeTokens::find(PgConnection& db, const QString& tokenText, Kind kind,
                                         bool lock) {
    Found found;
    const std::optional<LinkToken> token = LinkToken::parse(tokenText);
    if (!token)
        return found;
    QByteArray sql = "select encode(t.token_hash, 'hex'), t.expires_at <= now(), u.id, u.email "
                     "from auth.one_time_tokens t join auth.users u on u.id = t.user_id "
                     "where t.id = $1 and t.token_type = $2";
    if (lock)
        sql += " for update of t";
    const PgResult r = db.exec(sql, {PgParam::text(token->id), PgParam::utf8(kindName(kind))});
    if (r.rows() == 0 || !token->matches(r.bytes(0, 0)))
        return found;
    found.state = r.boolean(0, 1) ? State::Expired : State::Valid;
    found.userId = r.text(0, 2);
    found.email = r.text(0, 3);
    return found;
}

void OneTimeTokens::spend(PgConnection& db, const QString& tokenText) {
    if (const std::optional<LinkToken> token = LinkToken::parse(tokenText))
        db.exec("delete from auth.one_time_tokens where id = $1", {PgParam::text(token->id)});
}

} // namespace lb
