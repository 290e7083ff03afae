/*
 * Checks which Rings an app gets and in what order: a Ring bound to the app or else its family's
 * preset, then Everyday, then the enabled custom Rings bound to no app. The helpers make
 * definition and Ring pairs for resolve and reduce its result to names that a table can compare.
 * The reported family is set only when a preset was used, while isAppRing is also true for a bound
 * Ring.
 */
#include "Core/Ring/AppRings.hpp"
#include "Core/Store/KnobsFile.hpp"
#include "Core/Store/RingBuilder.hpp"
#include "Core/Store/RingCatalog.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// The ID doubles as the name, so the expected lists can tell the Rings apart. A disabled
// definition is built like the rest; leaving it out is up to resolve.
CompiledRing compiled(const std::string& id, std::vector<std::string> apps = {}, bool enabled = true) {
    auto definition = RingDefinition::blank(id, id);
    definition.apps = std::move(apps);
    definition.enabled = enabled;
    return {definition, RingBuilder::build(definition, KnobsFile{})};
}

std::vector<std::string> names(const std::vector<Ring>& rings) {
    std::vector<std::string> out;
    for (const auto& ring : rings) out.push_back(ring.name());
    return out;
}

TEST(RingCatalog, ResolvesTheRingsOfAnApp) {
    const auto& everyday = Ring::everyday();
    const auto media = AppRings::ring(AppRingFamily::media, "com.spotify.client");
    AppRingSettings browserAndMedia;
    browserAndMedia.enabled = {AppRingFamily::browser, AppRingFamily::media};
    AppRingSettings none;

    // The order counts. Of the two Rings bound to Spotify the first wins and the second isn't
    // offered at all, and the unbound ones follow Everyday in the order given here.
    const std::vector<CompiledRing> custom{
        compiled("General"),
        compiled("Spotify A", {"com.spotify.client"}),
        compiled("Off", {}, false),
        compiled("Spotify B", {"com.spotify.client"}),
        compiled("Safari off", {"com.apple.Safari"}, false),
        compiled("Late general"),
    };

    struct Case {
        const char* name;
        std::optional<std::string_view> bundleID;
        // Held by reference, so the settings have to outlive the table; both are locals declared
        // above it.
        const AppRingSettings& appRings;
        std::vector<std::string> rings;
        std::optional<AppRingFamily> family;
        bool isAppRing;
    } cases[] = {
        {"no app", std::nullopt, browserAndMedia, {"Everyday", "General", "Late general"}, std::nullopt, false},
        {"first bound Ring wins over a family", "com.spotify.client", browserAndMedia,
         {"Spotify A", "Everyday", "General", "Late general"}, std::nullopt, true},
        {"bound Ring without families", "com.spotify.client", none,
         {"Spotify A", "Everyday", "General", "Late general"}, std::nullopt, true},
        {"disabled bound Ring gives way to the family preset", "com.apple.Safari", browserAndMedia,
         {AppRings::browser().name(), "Everyday", "General", "Late general"}, AppRingFamily::browser, true},
        {"family switched off", "com.apple.Safari", none, {"Everyday", "General", "Late general"}, std::nullopt,
         false},
        {"unknown app", "com.example.nothing", browserAndMedia, {"Everyday", "General", "Late general"},
         std::nullopt, false},
        {"bundle IDs compare exactly", "com.Spotify.client", none, {"Everyday", "General", "Late general"},
         std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto resolution = RingCatalog::resolve(c.bundleID, c.appRings, everyday, custom);
        EXPECT_EQ(names(resolution.rings), c.rings) << c.name;
        EXPECT_EQ(resolution.family, c.family) << c.name;
        EXPECT_EQ(resolution.isAppRing, c.isAppRing) << c.name;
    }

    // The preset is the family's Ring for that very app.
    AppRingSettings mediaOnly;
    // With no custom Ring in the way the preset comes first. Whole Rings are compared this time,
    // as a name alone wouldn't show which bundle ID the preset was made for.
    mediaOnly.enabled = {AppRingFamily::media};
    const auto resolution = RingCatalog::resolve("com.spotify.client", mediaOnly, everyday, {});
    EXPECT_EQ(resolution.rings, (std::vector<Ring>{media, everyday}));
    EXPECT_EQ(resolution.family, AppRingFamily::media);
}

} // namespace
} // namespace orvane
