#pragma once

#include <cstdint>

namespace tw::limits {

// Largest file the storage accepts in one upload. The desktop client reads the
// same number so it can refuse an oversized file before sending it.
inline constexpr std::int64_t kUploadCapBytes = 26214400;

// Default lifetime of an access token, in seconds.
inline constexpr std::int64_t kAccessTokenLifetimeSeconds = 3600;

} // namespace tw::limits
