#pragma once

#include <QtGlobal>

// Largest photo file the program uploads and the local backend's storage
// accepts by default. One value for both sides, so the client refuses a file
// before reading it whole instead of sending bytes the server will reject.
namespace UploadLimits {

inline constexpr qint64 kMaxFileBytes = 25LL * 1024 * 1024; // 26214400

} // namespace UploadLimits
