#pragma once

#include "Base/Support/Observable.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Platform/SoftwareUpdater.hpp"

#include <memory>
#include <optional>
#include <string>

namespace orvane {

// Decides whether updates may be checked at all, starts the update mechanism, and mirrors its state for the views.
// Main thread only.
class UpdateManager : public std::enable_shared_from_this<UpdateManager> {
public:
    // The feed address and public key the build carries (untrimmed, possibly empty).
    struct Configuration {
        std::string feedURL;
        std::string publicEDKey;
    };

    // The feed and key this build was made with.
    static Configuration builtIn();

    // The mechanism is started only when `startUpdater` is set, the configuration passes and a factory is given.
    static std::shared_ptr<UpdateManager> make(const Configuration& configuration, bool startUpdater,
                                               SoftwareUpdaterFactory factory, std::shared_ptr<Scheduler> scheduler);

    // An https address with a host, and a key that is strict base64 of exactly 32 bytes.
    static bool isValidConfiguration(const std::string& feedURL, const std::string& publicEDKey);

    void checkForUpdates();

    const Observable<bool>& canCheckForUpdates() const { return canCheckForUpdates_; }
    const Observable<bool>& isConfigured() const { return isConfigured_; }
    const Observable<std::optional<double>>& lastUpdateCheckDate() const { return lastUpdateCheckDate_; }
    const Observable<bool>& automaticallyChecksForUpdates() const { return automaticallyChecksForUpdates_; }
    void setAutomaticallyChecksForUpdates(bool on);

    const std::string& feedURLString() const { return feedURLString_; }
    const std::string& publicEDKey() const { return publicEDKey_; }
    bool isRunning() const { return updater_ != nullptr; }

private:
    UpdateManager(const Configuration& configuration, std::shared_ptr<Scheduler> scheduler);
    void start(const SoftwareUpdaterFactory& factory);

    Observable<bool> canCheckForUpdates_{false};
    Observable<bool> isConfigured_{false};
    Observable<std::optional<double>> lastUpdateCheckDate_;
    std::string feedURLString_;
    std::string publicEDKey_;
    Observable<bool> automaticallyChecksForUpdates_{true};
    std::shared_ptr<Scheduler> scheduler_;
    std::unique_ptr<SoftwareUpdater> updater_;
};

} // namespace orvane
