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

// Largest request line and header block.
inline constexpr std::int64_t kRequestHeadCapBytes = 64 * 1024;

// A request that sends nothing for this long is dropped.
inline constexpr std::int64_t kStalledRequestSeconds = 30;

// Default lifetime of an access token, in seconds.
inline constexpr std::int64_t kAccessTokenLifetimeSeconds = 3600;

} // namespace tw::limits
