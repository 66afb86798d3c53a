#include "accounts/Sessions.h"

#include "Pg.h"

#include <QUuid>

namespace lb {

bool sessionIsOpen(PgConnection& db, const QString& userId, const QString& sessionId) {
    // Compared as UUIDs, so the lookup is one step of the key's index; a
    // claim that is no UUID names no session.
    if (QUuid::fromString(sessionId).isNull() || QUuid::fromString(userId).isNull())
        return false;
    const PgResult r =
        db.exec("select 1 from auth.sessions where id = $1::uuid and user_id = $2::uuid",
                {PgParam::text(sessionId), PgParam::text(userId)});
    return r.rows() > 0;
}

} // namespace lb
