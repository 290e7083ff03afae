/*
 * Covers when the update manager starts its updater and how it mirrors the updater's state. A
 * configuration must first pass a rule on feed address and key; only then, and only if asked to
 * start, does make() call the factory. From then on changes reported by the updater reach the
 * manager's observable values through the scheduler, so tests run due tasks by hand to see them.
 */
#include "Core/Updates/UpdateManager.hpp"

#include "Base/Support/Clock.hpp"
#include "Platform/Sim/SimSoftwareUpdater.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

const std::string key32 = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="; // bytes 0…31

TEST(UpdateManager, ConfigurationRule) {
    struct Case {
        std::string feed;
        std::string key;
        bool valid;
    };
    const Case cases[] = {
        {"https://updates.example.org/feed.xml", key32, true},
        {"HTTPS://updates.example.org/feed.xml", key32, true},
        {"http://updates.example.org/feed.xml", key32, false},
        {"updates.example.org/feed.xml", key32, false},
        {"https:/feed.xml", key32, false},
        {"https:///feed.xml", key32, false},
        {"", key32, false},
        {"https://updates.example.org/feed.xml", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHg==", false}, // 31
        {"https://updates.example.org/feed.xml", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8g", false}, // 33
        {"https://updates.example.org/feed.xml", "AAECAwQFBgcICQoLDA0ODxAR\nEhMUFRYXGBkaGxwdHh8=", false},
        {"https://updates.example.org/feed.xml", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8", false},
        {"https://updates.example.org/feed.xml", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwd*h8=", false},
        {"https://updates.example.org/feed.xml", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateManager::isValidConfiguration(c.feed, c.key), c.valid) << c.feed << " / " << c.key;
    }
}

struct Harness {
    ManualClock clock;
    // Built from clock, which must therefore stay declared first.
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(clock);
    // Not owned: it points into the updater made last, and dangles once that updater is destroyed.
    sim::SimSoftwareUpdater* updater = nullptr;
    int started = 0;

    // The returned function captures this, so the harness must outlive its use. Counting the calls
    // shows whether a manager started its updater at all.
    SoftwareUpdaterFactory factory() {
        return [this](const std::string&, const std::string&) {
            ++started;
            auto made = std::make_unique<sim::SimSoftwareUpdater>();
            // Set before the updater is handed over, so a test can tell that the manager took
            // these values from it.
            made->automatic = false;
            made->lastCheck = 100;
            updater = made.get();
            return made;
        };
    }
};

TEST(UpdateManager, StartsOnlyWhenConfiguredAndAsked) {
    Harness h;
    // Both ends are trimmed before the rule runs.
    const UpdateManager::Configuration good{" https://updates.example.org/feed.xml\n", "  " + key32 + "\n"};

    // Being asked to start is not enough: an empty feed fails the rule, and the factory is not
    // called.
    auto unconfigured = UpdateManager::make({"", key32}, true, h.factory(), h.scheduler);
    EXPECT_FALSE(unconfigured->isConfigured().get());
    EXPECT_EQ(h.started, 0);

    auto notStarted = UpdateManager::make(good, false, h.factory(), h.scheduler);
    EXPECT_TRUE(notStarted->isConfigured().get());
    EXPECT_FALSE(notStarted->canCheckForUpdates().get());
    // Without a running updater this does nothing; in particular it does not start one late.
    notStarted->checkForUpdates();
    EXPECT_EQ(h.started, 0);

    auto running = UpdateManager::make(good, true, h.factory(), h.scheduler);
    ASSERT_EQ(h.started, 1);
    EXPECT_EQ(running->feedURLString(), "https://updates.example.org/feed.xml");
    EXPECT_TRUE(running->canCheckForUpdates().get());
    EXPECT_EQ(running->lastUpdateCheckDate().get(), std::optional<double>(100));
    // The mechanism's own automatic-check choice wins; echoing it back changes nothing there.
    EXPECT_FALSE(running->automaticallyChecksForUpdates().get());
    EXPECT_FALSE(h.updater->automatic);
    running->checkForUpdates();
    EXPECT_EQ(h.updater->checks, 1);
}

TEST(UpdateManager, MirrorsTheMechanismOnTheMainThread) {
    Harness h;
    auto manager = UpdateManager::make({"https://u.example.org/f", key32}, true, h.factory(), h.scheduler);
    int dateChanges = 0;
    auto connection = manager->lastUpdateCheckDate().observe([&](const auto&) { ++dateChanges; });

    h.updater->finishCheck(200);
    EXPECT_EQ(dateChanges, 0); // nothing changes until the main thread runs
    h.scheduler->runDue();
    EXPECT_EQ(dateChanges, 1);
    EXPECT_EQ(manager->lastUpdateCheckDate().get(), std::optional<double>(200));

    // On, off, and the same value again: two writes reach the mechanism.
    h.updater->automaticWrites.clear();
    // The value is false at first, so true and then false are changes, while the second false
    // equals the current value and is not passed on.
    manager->setAutomaticallyChecksForUpdates(true);
    manager->setAutomaticallyChecksForUpdates(false);
    manager->setAutomaticallyChecksForUpdates(false);
    EXPECT_EQ(h.updater->automaticWrites, (std::vector<bool>{true, false}));

    // A change whose main-thread read runs after the manager is gone does nothing.
    h.updater->finishCheck(300);
    // The read queued by finishCheck(300) is still waiting here and runs in runDue() below. From
    // this line on h.updater must not be used.
    manager.reset();
    h.scheduler->runDue();
}

TEST(UpdateManager, ThisBuildShipsUnconfigured) {
    const auto builtIn = UpdateManager::builtIn();
    // The built-in values must fail the rule, so this test has to change together with them once a
    // working feed and key are built in.
    EXPECT_FALSE(UpdateManager::isValidConfiguration(builtIn.feedURL, builtIn.publicEDKey));
}

} // namespace
} // namespace orvane
