#pragma once

namespace lb {

class PgConnection;

// Removes the stored files that the database queued for removal when their
// photo rows went with a deleted record or workspace. The local backend keeps
// files in the database too, so removing one is deleting its row.
void removeQueuedFiles(PgConnection& db);

} // namespace lb
