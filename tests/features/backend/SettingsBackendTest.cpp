/*
 * Runs the settings view model against the real organization service and checks what the backend
 * stores. SettingsScreen builds the program's state from a fake auth port and a fake loader that
 * hand back a chosen organization and membership, bootstraps that state, and only then makes and
 * starts the view model over it. The role therefore comes from the fakes, while saves go through
 * the signed-in user's client to the backend. Each test reads the stored row back with sql and
 * compares it with the state and the typed fields.
 */
#include "BackendFixture.h"
#include "RunTask.h"
#include "app/AppState.h"
#include "features/settings/SettingsViewModel.h"
#include "services/OrganizationService.h"
#include "support/AppFakes.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace services_test;
using namespace tw::test;

namespace {

// The program's state signed in as `user` with `organization` as its current
// workspace under `role`, and the settings view model over the real service.
struct SettingsScreen {
    SettingsScreen(SignedInUser& user, const Organization& organization, Role role)
        : service(*user.client) {
        // The preferences file sits inside the temporary directory, so each screen starts from
        // empty settings.
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("prefs.ini")),
                                               QSettings::IniFormat);
        AuthSession session;
        session.accessToken = QStringLiteral("token");
        session.user.id = user.id();
        session.user.email = user.account.email;
        auth.stored = session;
        OrganizationMember member;
        member.organizationId = organization.id;
        member.userId = user.id();
        member.role = role;
        // This organization and membership under `role` are the loader's scripted answer for the
        // bootstrap below.
        loader.result = std::make_pair(organization, member);
        state = std::make_unique<AppState>(auth, loader, *settings);
        run(state->bootstrap());
        // The view model is made only after bootstrap has finished, so it starts over a state that
        // already holds the organization.
        vm = std::make_unique<SettingsViewModel>(service, *state);
        vm->start();
    }

    OrganizationService service;
    // Declared before `settings`, so the directory is destroyed after the QSettings that writes
    // into it.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    FakeAuthPort auth;
    FakeLoader loader;
    // Declared before `vm`, so the view model, which is given this state, is destroyed first.
    std::unique_ptr<AppState> state;
    std::unique_ptr<SettingsViewModel> vm;
};

QString storedCompanyName(const QUuid& id) {
    return sql("select coalesce(company_name, '<none>') from organizations where id = $1",
               {idText(id)})
        .value(0);
}

TEST(SettingsBackend, SavesWithAndWithoutACompanyNameAndKeepsTheTypedFields) {
    Owner owner = newOwner(QStringLiteral("settings"));
    SettingsScreen screen(*owner.user, owner.organization, Role::owner);
    SettingsViewModel& vm = *screen.vm;
    EXPECT_EQ(vm.orgName(), owner.organization.name);
    EXPECT_EQ(vm.companyName(), QString()) << "no company name shows empty";
    EXPECT_TRUE(vm.canSave());

    // The name is stored trimmed (see the state's name below), while the company name is stored
    // exactly as typed, spaces included.
    vm.setOrgName(QStringLiteral("  Harbor Security "));
    vm.setCompanyName(QStringLiteral(" Acme Co "));
    run(vm.save());
    EXPECT_EQ(vm.status(), QStringLiteral("Saved."));
    EXPECT_FALSE(vm.error());
    EXPECT_EQ(screen.state->organization()->name, QStringLiteral("Harbor Security"));
    EXPECT_EQ(storedCompanyName(owner.orgId()), QStringLiteral(" Acme Co "));
    EXPECT_EQ(vm.orgName(), QStringLiteral("  Harbor Security "))
        << "the renamed workspace keeps its id, so the fields keep what was typed";

    vm.setOrgName(QStringLiteral("Harbor"));
    // A company name of only spaces counts as blank, so the stored " Acme Co " stays while the
    // field keeps the three spaces.
    vm.setCompanyName(QStringLiteral("   "));
    run(vm.save());
    EXPECT_EQ(vm.status(), QStringLiteral("Saved."));
    EXPECT_EQ(storedCompanyName(owner.orgId()), QStringLiteral(" Acme Co "))
        << "a blank company name leaves the stored one";
    EXPECT_EQ(screen.state->organization()->companyName, QStringLiteral(" Acme Co "));
    EXPECT_EQ(vm.companyName(), QStringLiteral("   "));

    Owner other = newOwner(QStringLiteral("settings-other"));
    // Choosing a different workspace refills the fields from it; clearing the workspace afterwards
    // leaves them unchanged.
    screen.state->setOrganization(other.organization);
    EXPECT_EQ(vm.orgName(), other.organization.name) << "another workspace refills the fields";
    screen.state->setOrganization(std::nullopt);
    EXPECT_EQ(vm.orgName(), other.organization.name) << "no workspace leaves them";
}

TEST(SettingsBackend, AFieldTechCannotSaveAndTheBackendKeepsTheName) {
    Owner owner = newOwner(QStringLiteral("settings-owner"));
    auto tech = signIn(QStringLiteral("settings-tech"));
    // The tech joins the owner's workspace through a direct insert with the field_tech role.
    sql("insert into organization_members (organization_id, user_id, role) values ($1, $2, 'field_tech')",
        {idText(owner.orgId()), idText(tech->id())});
    SettingsScreen screen(*tech, owner.organization, Role::fieldTech);
    EXPECT_FALSE(screen.vm->canSave());

    // Even a save sent anyway changes nothing stored.
    screen.vm->setOrgName(QStringLiteral("Taken over"));
    run(screen.vm->save());
    EXPECT_EQ(sql("select name from organizations where id = $1", {idText(owner.orgId())}).value(0),
              owner.organization.name);
}

} // namespace
