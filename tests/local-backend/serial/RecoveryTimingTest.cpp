// How long "Forgot password?" takes must not tell whether an address has an
// account.

#include "Helpers.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

using namespace lbtest;

namespace {

TEST(RecoveryTiming, AnUnknownAddressTakesAsLongAsAKnownOne) {
    const TestAccount account = TestBackend::signUp("timing");
    const auto timeRecovery = [](const QString& email) {
        const Headers headers{{"apikey", TestBackend::anonKey().toUtf8()},
                              {"Content-Type", "application/json"}};
        const QByteArray body = json(QJsonObject{{"email", email}});
        QElapsedTimer timer;
        timer.start();
        const HttpReply r = rawRequest("POST", "/auth/v1/recover", headers, body);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        EXPECT_EQ(r.status, 200) << describe(r).toStdString();
        return ms;
    };
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // The first requests of a fresh server and account pay for what later
    // ones find ready (cached plans, loaded pages).
    for (int i = 0; i < 5; ++i) {
        timeRecovery(account.email);
        timeRecovery(TestBackend::uniqueEmail("nobody"));
    }
    // A leak shows in every round (skipping the work for an unknown address
    // made it five to seven times faster); on a busy machine one round in a
    // few strays past the bound by chance, so a round within it settles it.
    // Enough pairs that a median settles on the steady difference rather than
    // on a few requests that met a busy moment.
    constexpr int kPairs = 31;
    double ratio = 0;
    for (int round = 1; round <= 3; ++round) {
        // Interleaved, so a change in the machine's load weighs on both alike.
        std::vector<double> known;
        std::vector<double> unknown;
        for (int i = 0; i < kPairs; ++i) {
            known.push_back(timeRecovery(account.email));
            unknown.push_back(timeRecovery(TestBackend::uniqueEmail("nobody")));
        }
        const double knownMs = median(known);
        const double unknownMs = median(unknown);
        ratio = std::max(knownMs, unknownMs) / std::min(knownMs, unknownMs);
        std::printf("recovery, round %d, median of %d: known address %.2f ms, unknown address "
                    "%.2f ms, ratio %.2f\n",
                    round, kPairs, knownMs, unknownMs, ratio);
        if (ratio <= 1.2)
            break;
    }
    EXPECT_LE(ratio, 1.2);
}

} // namespace
