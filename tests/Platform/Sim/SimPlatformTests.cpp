/*
 * Shows that the services in sim.platform and the handles beside it share one state, by changing
 * each through one side and reading it through the other.
 */
#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

namespace orvane::sim {
namespace {

TEST(SimPlatform, BundlesTheSameServicesItLetsATestScript) {
    SimPlatform sim;
    int ran = 0;
    sim.platform.scheduler->after(0.12, [&] { ++ran; });
    // Advancing by exactly the delay is enough to run the callback, and the platform's clock moves
    // with the scheduler.
    sim.scheduler->advance(0.12);
    EXPECT_EQ(ran, 1);
    EXPECT_DOUBLE_EQ(sim.platform.clock->now(), 0.12);

    sim.platform.preferences->set("orvane.micLevelBeforeMute", 0.5);
    EXPECT_EQ(sim.preferences->value("orvane.micLevelBeforeMute"), nlohmann::json(0.5));
    sim.preferences->remove("orvane.micLevelBeforeMute");
    EXPECT_FALSE(sim.platform.preferences->value("orvane.micLevelBeforeMute").has_value());

    sim.fileSystem->put(sim.platform.dataFolder / "rings.json", "{}");
    EXPECT_TRUE(sim.platform.fileSystem->read(sim.platform.dataFolder / "rings.json").ok());
}

} // namespace
} // namespace orvane::sim
