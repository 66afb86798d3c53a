/*
 * An auth-event kind paired with the session it concerns, if any, registered as a Qt metatype for
 * signals and variants.
 */
#pragma once

#include "backend/AuthSession.h"

#include <QMetaType>

#include <optional>

enum class AuthEventKind {
    InitialSession,
    SignedIn,
    SignedOut,
    TokenRefreshed,
    UserUpdated,
    PasswordRecovery,
    UserDeleted,
    MfaChallengeVerified,
};

struct AuthEvent {
    AuthEventKind kind;
    std::optional<AuthSession> session;
};

Q_DECLARE_METATYPE(AuthEvent)
