#pragma once

#include <QObject>

namespace AppEnums {
Q_NAMESPACE

// WorkspaceLoadFailed: signed in, no workspace shown yet, and the load that
// would have found it failed; only a later load settles which screen fits.
enum class Phase { Launching, SignedOut, NeedsOrganization, Ready, WorkspaceLoadFailed };
Q_ENUM_NS(Phase)

// Raw values "system", "light", "dark" are also the stored preference values.
enum class AppTheme { System, Light, Dark };
Q_ENUM_NS(AppTheme)

enum class QuickAction { NewSite, NewAsset, NewPunch };
Q_ENUM_NS(QuickAction)

} // namespace AppEnums

using AppEnums::AppTheme;
using AppEnums::Phase;
using AppEnums::QuickAction;
