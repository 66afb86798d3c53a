#include "services/AuthService.h"
#include "Fixture.h"
#include "RunTask.h"
#include "backend/BackendErrors.h"

#include <gtest/gtest.h>

namespace {

TEST(AuthService, DeleteAccountThatFailsKeepsTheSession) {
    ClientFixture f;
    f.keepSession("tok", 3600);
    f.server.enqueue(ScriptedReply::json(400, R"({"message":"cannot delete"})"));
    AuthService service(*f.client);
    try {
        run(service.deleteAccount());
        FAIL();
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.description(), "cannot delete");
    }
    ASSERT_EQ(f.server.requests.size(), 1);
    EXPECT_EQ(f.server.requests[0].target, "/rest/v1/rpc/delete_my_account");
    EXPECT_EQ(f.server.requests[0].header("Authorization"), "Bearer tok");
    EXPECT_TRUE(f.store.value(f.sessionKey()));
}

TEST(AuthService, DeleteAccountSignsOutEvenWhenTheSignOutFails) {
    ClientFixture f;
    f.keepSession("tok", 3600);
    f.server.enqueue(ScriptedReply::json(200, ""));
    f.server.setHandler([](const RecordedRequest&) { return ScriptedReply::dropped(); });
    AuthService service(*f.client);
    run(service.deleteAccount());
    EXPECT_EQ(f.server.requests[1].path(), "/auth/v1/logout");
    EXPECT_FALSE(f.store.value(f.sessionKey()));
    EXPECT_FALSE(f.client->auth().currentUser());
}

TEST(AuthService, SignUpAndResetSendTheAddressAsTyped) {
    ClientFixture f;
    f.server.setHandler([](const RecordedRequest& r) {
        if (r.path() == "/auth/v1/signup")
            return ScriptedReply::json(200, R"({"id":"8f0c6a8e-61a4-4c5e-9a1e-2b7c3d4e5f60"})");
        return ScriptedReply::json(200, "{}");
    });
    AuthService service(*f.client);
    run(service.signUp("  Ann@Example.com ", "pw"));
    run(service.resetPassword("  Ann@Example.com "));
    for (const auto& r : f.server.requests)
        EXPECT_EQ(QJsonDocument::fromJson(r.body)["email"].toString(), "  Ann@Example.com ");
}

} // namespace
