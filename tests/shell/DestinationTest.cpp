/*
 * Checks that destinations and their raw text map to each other in both directions.
 */
#include "shell/Destination.h"

#include <gtest/gtest.h>

TEST(Destination, RawValuesRoundTripAndUnknownTextGivesNone) {
    for (Destination destination : destinations::all())
        EXPECT_EQ(destinations::fromRaw(destinations::rawValue(destination)), destination);

    // Matching is exact. A different case, an underscore, a leading space or empty text gives
    // std::nullopt, never a near match.
    const struct {
        const char* raw;
        std::optional<Destination> expected;
    } cases[] = {
        {"floorPlans", Destination::floorPlans},
        {"punch", Destination::punch},
        {"FloorPlans", std::nullopt},
        {"floor_plans", std::nullopt},
        {" sites", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(destinations::fromRaw(QString::fromLatin1(c.raw)), c.expected) << c.raw;
}
