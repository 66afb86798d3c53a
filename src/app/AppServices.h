#pragma once

class QObject;

class AppState;
class UrlOpener;
class OrganizationService;
class AuthService;
class SitesService;
class AssetsService;
class CablesService;
class PunchService;
class TurnoverService;
class TeamService;
class PhotosService;
class AccountGateway;
class KeyringStatus;

// Everything a view needs beyond its own state, attached to each top-level
// window so views find it through their window instead of a hidden global.
// Tests fill it with their own state, opener and fake services. Nothing here
// is owned.
struct AppServices {
    AppState* state = nullptr;
    UrlOpener* opener = nullptr;
    OrganizationService* organizations = nullptr;
    AuthService* account = nullptr;
    SitesService* sites = nullptr;
    AssetsService* assets = nullptr;
    CablesService* cables = nullptr;
    PunchService* punch = nullptr;
    TurnoverService* turnover = nullptr;
    TeamService* team = nullptr;
    PhotosService* photos = nullptr;
    // The sign-in screen's requests (over `account` in the program).
    AccountGateway* accountGateway = nullptr;
    // Whether the desktop's keyring keeps the sign-in; none in tests that
    // have no keyring.
    KeyringStatus* keyring = nullptr;

    // The services of the window that holds `widget` (or of `widget` itself
    // when it is such a window); null when none is attached up the chain.
    static AppServices* of(const QObject* widget);
    // Makes `of` find these services from `window` and everything in it. The
    // services must outlive the window.
    void attachTo(QObject* window);
};
