#include "storage/FileRemovals.h"

#include "Pg.h"

namespace lb {

void removeQueuedFiles(PgConnection& db) {
    // One statement: a queue entry goes only together with its file, and two
    // workers draining at once take each entry once.
    db.exec("with queued as (delete from app_private.file_removals returning bucket_id, name) "
            "delete from storage.objects o using queued q "
            "where o.bucket_id = q.bucket_id and o.name = q.name");
}

} // namespace lb
