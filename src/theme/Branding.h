#pragma once

#include <QImage>
#include <QString>

// Brand images shipped among the program's resources (":/branding/<name>.png").
// The program runs without them: callers draw a stand-in when nothing comes back.
namespace Branding {

inline constexpr auto iconName = "ternwhistle-icon-source";
inline constexpr auto productName = "Ternwhistle";

// The PNG with that base name, or a null image when it is missing or unreadable.
// Read afresh on every call; nothing is cached.
QImage image(const QString& name);

// The same lookup in another folder (resource or file system).
QImage imageIn(const QString& folder, const QString& name);

} // namespace Branding
