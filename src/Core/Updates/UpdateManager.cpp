#include "Core/Updates/UpdateManager.hpp"

#include "Base/Support/Text.hpp"
#include "Core/Ring/UrlReference.hpp"

#include <cctype>

namespace orvane {
namespace {

// Decoded length of strict standard base64 (padding required, no white space), or nothing.
std::optional<std::size_t> base64DecodedLength(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '=') {
            // Padding only at the end, at most two.
            if (i < text.size() - 2) return std::nullopt;
            ++padding;
            continue;
        }
        if (padding > 0) return std::nullopt;
        if (!(std::isalnum(c) || c == '+' || c == '/') || c > 127) return std::nullopt;
    }
    // The bits padding leaves over must be zero in a canonical encoding; a decoder that tolerates them still gives
    // the same length, so the length is what matters here.
    return text.size() / 4 * 3 - padding;
}

} // namespace

UpdateManager::Configuration UpdateManager::builtIn() { return {ORVANE_UPDATE_FEED_URL, ORVANE_UPDATE_PUBLIC_KEY}; }

bool UpdateManager::isValidConfiguration(const std::string& feedURL, const std::string& publicEDKey) {
    const auto url = UrlReference::parse(feedURL);
    if (!url) return false;
    std::string scheme = url->scheme;
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "https") return false;
    if (!url->host || url->host->empty()) return false;
    return base64DecodedLength(publicEDKey) == std::size_t{32};
}

UpdateManager::UpdateManager(const Configuration& configuration, std::shared_ptr<Scheduler> scheduler)
    : feedURLString_(text::trimmed(configuration.feedURL)),
      publicEDKey_(text::trimmed(configuration.publicEDKey)),
      scheduler_(std::move(scheduler)) {
    isConfigured_.set(isValidConfiguration(feedURLString_, publicEDKey_));
}

std::shared_ptr<UpdateManager> UpdateManager::make(const Configuration& configuration, bool startUpdater,
                                                   SoftwareUpdaterFactory factory,
                                                   std::shared_ptr<Scheduler> scheduler) {
    std::shared_ptr<UpdateManager> manager(new UpdateManager(configuration, std::move(scheduler)));
    if (startUpdater && manager->isConfigured_.get() && factory) manager->start(factory);
    return manager;
}

void UpdateManager::start(const SoftwareUpdaterFactory& factory) {
    updater_ = factory(feedURLString_, publicEDKey_);
    if (!updater_) return;
    setAutomaticallyChecksForUpdates(updater_->automaticallyChecksForUpdates());
    canCheckForUpdates_.set(updater_->canCheckForUpdates());
    lastUpdateCheckDate_.set(updater_->lastUpdateCheckDate());
    // The mechanism may report from any thread: read its values again on the main thread.
    std::weak_ptr<UpdateManager> weak = weak_from_this();
    updater_->setChangeHandler([weak, scheduler = scheduler_] {
        scheduler->post([weak] {
            auto self = weak.lock();
            if (!self || !self->updater_) return;
            self->canCheckForUpdates_.set(self->updater_->canCheckForUpdates());
            self->lastUpdateCheckDate_.set(self->updater_->lastUpdateCheckDate());
        });
    });
}

void UpdateManager::checkForUpdates() {
    if (updater_) updater_->checkForUpdates();
}

void UpdateManager::setAutomaticallyChecksForUpdates(bool on) {
    if (automaticallyChecksForUpdates_.set(on) && updater_) updater_->setAutomaticallyChecksForUpdates(on);
}

} // namespace orvane
