#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

// The update mechanism a build ships with: it polls the feed, checks signatures, installs, and shows its own
// windows. Its change handler may be called on any thread.
class SoftwareUpdater {
public:
    virtual ~SoftwareUpdater() = default;

    virtual bool canCheckForUpdates() const = 0;
    // Unix seconds of the last check.
    virtual std::optional<double> lastUpdateCheckDate() const = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual void checkForUpdates() = 0;
    // Told whenever the can-check flag or the last-check date changes.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

// Starts the update mechanism for a feed and public key; null when the build has none.
using SoftwareUpdaterFactory =
    std::function<std::unique_ptr<SoftwareUpdater>(const std::string& feedURL, const std::string& publicKey)>;

} // namespace orvane
