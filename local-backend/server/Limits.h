#pragma once

#include "models/UploadLimits.h"

#include <cstdint>

namespace tw::limits {

// Largest file the storage accepts in one upload: the desktop client's own
// limit, so it refuses an oversized file before sending it.
inline constexpr std::int64_t kUploadCapBytes = UploadLimits::kMaxFileBytes;

// Default lifetime of an access token, in seconds.
inline constexpr std::int64_t kAccessTokenLifetimeSeconds = 3600;

} // namespace tw::limits
