#pragma once

#include "models/UploadLimits.h"

#include <cstdint>

namespace tw::limits {

// Largest file the storage accepts in one upload: the desktop client's own
// limit, so it refuses an oversized file before sending it.
inline constexpr std::int64_t kUploadCapBytes = UploadLimits::kMaxFileBytes;

// Room for the multipart framing around an uploaded file, so that a file just
// under the cap is not refused for its form's few hundred bytes.
inline constexpr std::int64_t kMultipartAllowanceBytes = 64 * 1024;

// Largest body of any request other than an upload: JSON rows, procedure
// arguments and auth forms stay far below it.
inline constexpr std::int64_t kOtherBodyCapBytes = 4 * 1024 * 1024;

// A body this small is a sign-in, a page's form or an ordinary row write.
// The pages take no larger one: they need no more, and answer without a key.
inline constexpr std::int64_t kSmallBodyBytes = 64 * 1024;

// Largest request line and header block, and largest trailer of a chunked body.
inline constexpr std::int64_t kRequestHeadCapBytes = 64 * 1024;

// A request head must be complete this long after its first byte, however
// steadily it trickles in.
inline constexpr std::int64_t kRequestHeadSeconds = 30;

// A body must keep arriving at this rate, judged over each window: a client
// on the slowest link still sends a photo in well under a minute.
inline constexpr std::int64_t kBodyFloorBytesPerSecond = 16 * 1024;
inline constexpr std::int64_t kBodyRateWindowSeconds = 10;

// A kept-alive connection with no request, or a reply the client stops
// taking, is closed after this long.
inline constexpr std::int64_t kIdleConnectionSeconds = 60;

// All request bodies being received at once: room for a handful of
// full-size uploads side by side.
inline constexpr std::int64_t kBodyBudgetBytes = 128 * 1024 * 1024;

// Largest row a table read sends, counted in its values' bytes. A read
// streams its rows as they come, but holds each row whole while it is
// rendered; no row the client writes comes near this.
inline constexpr std::int64_t kReplyRowCapBytes = 16 * 1024 * 1024;

// Open client connections. Past them the connection idle longest is closed
// to make room; when every one is busy, a newcomer is answered 503 at once.
inline constexpr std::int64_t kMaxConnections = 256;

// The part of the body budget that only small bodies may take, so uploads
// filling the rest never turn a sign-in away: room for a small body on every
// open connection.
inline constexpr std::int64_t kBodyReserveBytes = kSmallBodyBytes * kMaxConnections;

// The most of the body budget that one account, or one address sending
// without an account, may hold at once: a full-size upload and change.
inline constexpr std::int64_t kBodyShareBytes = 32 * 1024 * 1024;

// Threads answering requests, each with a database connection of its own.
inline constexpr std::int64_t kWorkers = 8;

// Workers that table reads and downloads may never take all of, so a sign-in
// or a write is answered however many long reads are queued.
inline constexpr std::int64_t kWorkersKeptForShortRequests = 2;

// Default lifetime of an access token, in seconds.
inline constexpr std::int64_t kAccessTokenLifetimeSeconds = 3600;

} // namespace tw::limits
