#include "Platform/Linux/X11/X11DisplayGamma.hpp"

#include "Core/Support/Log.hpp"

#include <X11/extensions/Xrandr.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace orvane::linux_platform {
namespace {

// Far above what the ramps of a few displays take; a larger file is not ours.
constexpr std::uintmax_t kMaxSavedSize = 4 << 20;

std::optional<X11DisplayGamma::Ramps> readRamps(X11Connection& connection, RRCrtc crtc) {
    std::optional<X11DisplayGamma::Ramps> ramps;
    connection.quietly([&] {
        XRRCrtcGamma* gamma = XRRGetCrtcGamma(connection.display(), crtc);
        if (gamma && gamma->size > 0) {
            ramps = X11DisplayGamma::Ramps{{gamma->red, gamma->red + gamma->size},
                                           {gamma->green, gamma->green + gamma->size},
                                           {gamma->blue, gamma->blue + gamma->size}};
        }
        if (gamma) XRRFreeGamma(gamma);
    });
    return ramps;
}

void writeRamps(X11Connection& connection, RRCrtc crtc, const X11DisplayGamma::Ramps& ramps) {
    XRRCrtcGamma* gamma = XRRAllocGamma(static_cast<int>(ramps.red.size()));
    if (!gamma) return;
    std::copy(ramps.red.begin(), ramps.red.end(), gamma->red);
    std::copy(ramps.green.begin(), ramps.green.end(), gamma->green);
    std::copy(ramps.blue.begin(), ramps.blue.end(), gamma->blue);
    // A CRTC gone meanwhile is no fault of ours: the error is only logged.
    XRRSetCrtcGamma(connection.display(), crtc, gamma);
    XRRFreeGamma(gamma);
    connection.flush();
}

// The CRTCs lighting `output` now; none when it is no RandR output or is off.
std::vector<unsigned long> crtcsOf(X11Connection& connection, std::uint32_t output) {
    std::vector<unsigned long> crtcs;
    connection.quietly([&] {
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(connection.display(), connection.root());
        if (!resources) return;
        for (int i = 0; i < resources->noutput; ++i) {
            if (resources->outputs[i] != output) continue;
            if (XRROutputInfo* info = XRRGetOutputInfo(connection.display(), resources, output)) {
                if (info->crtc != None) crtcs.push_back(info->crtc);
                XRRFreeOutputInfo(info);
            }
        }
        XRRFreeScreenResources(resources);
    });
    return crtcs;
}

// The ramp sizes of the CRTCs the server has now.
std::map<unsigned long, int> rampSizes(X11Connection& connection) {
    std::map<unsigned long, int> sizes;
    connection.quietly([&] {
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(connection.display(), connection.root());
        if (!resources) return;
        for (int i = 0; i < resources->ncrtc; ++i)
            sizes[resources->crtcs[i]] = XRRGetCrtcGammaSize(connection.display(), resources->crtcs[i]);
        XRRFreeScreenResources(resources);
    });
    return sizes;
}

bool hasGamma(Display* display) {
    int event = 0, error = 0, major = 0, minor = 0;
    return XRRQueryExtension(display, &event, &error) && XRRQueryVersion(display, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 2));
}

void removeQuietly(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

} // namespace

X11DisplayGamma::X11DisplayGamma(std::shared_ptr<X11Connection> connection, std::filesystem::path savedRamps,
                                 EmergencyRelease* emergency)
    : connection_(std::move(connection)), savedRamps_(std::move(savedRamps)),
      randr_(hasGamma(connection_->display())) {
    if (randr_) restoreSaved(*connection_, savedRamps_);
    if (randr_ && emergency) {
        // Over a connection of its own: the program's may be held by a thread that no longer answers.
        const std::string name = DisplayString(connection_->display());
        emergencyRestore_ = emergency->add([file = savedRamps_, name] { restoreSaved(file, name.c_str()); });
    }
}

X11DisplayGamma::~X11DisplayGamma() { restore(); }

std::string X11DisplayGamma::unavailableReason() const {
    return randr_ ? std::string() : "The X server has no colour ramps to change";
}

X11DisplayGamma::Ramps X11DisplayGamma::scaled(const Ramps& found, double level) {
    const double factor = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 1.0;
    const auto scale = [factor](const std::vector<unsigned short>& ramp) {
        const bool unset = std::all_of(ramp.begin(), ramp.end(), [](unsigned short v) { return v == 0; });
        std::vector<unsigned short> out(ramp.size());
        const double last = ramp.size() > 1 ? double(ramp.size() - 1) : 1.0;
        for (std::size_t i = 0; i < ramp.size(); ++i) {
            const double value = unset ? 65535.0 * double(i) / last : double(ramp[i]);
            out[i] = static_cast<unsigned short>(std::lround(value * factor));
        }
        return out;
    };
    return {scale(found.red), scale(found.green), scale(found.blue)};
}

bool X11DisplayGamma::setLevel(std::uint32_t display, double level) {
    if (!randr_) return false;
    if (!(level < 1)) {
        const auto it = dimmed_.find(display);
        if (it == dimmed_.end()) return true;
        const std::vector<unsigned long> crtcs = std::move(it->second);
        dimmed_.erase(it);
        for (unsigned long crtc : crtcs) {
            // A CRTC another dimmed display still shares stays dim.
            const bool shared = std::any_of(dimmed_.begin(), dimmed_.end(), [crtc](const auto& entry) {
                return std::find(entry.second.begin(), entry.second.end(), crtc) != entry.second.end();
            });
            if (shared || !found_.contains(crtc)) continue;
            writeRamps(*connection_, crtc, found_.at(crtc));
            found_.erase(crtc);
        }
        if (found_.empty()) removeQuietly(savedRamps_);
        return true;
    }
    const std::vector<unsigned long> crtcs = crtcsOf(*connection_, display);
    bool added = false;
    for (unsigned long crtc : crtcs) {
        if (found_.contains(crtc)) continue;
        if (auto ramps = readRamps(*connection_, crtc)) {
            found_.emplace(crtc, std::move(*ramps));
            added = true;
        }
    }
    // The ramps as found are on disk before any of them changes.
    if (added) save();
    bool changed = false;
    for (unsigned long crtc : crtcs) {
        if (!found_.contains(crtc)) continue;
        writeRamps(*connection_, crtc, scaled(found_.at(crtc), level));
        changed = true;
    }
    if (changed) dimmed_[display] = crtcs;
    return changed;
}

void X11DisplayGamma::restore() {
    for (const auto& [crtc, ramps] : found_) writeRamps(*connection_, crtc, ramps);
    const bool wasChanged = !found_.empty();
    found_.clear();
    dimmed_.clear();
    if (wasChanged) removeQuietly(savedRamps_);
}

void X11DisplayGamma::save() const {
    nlohmann::json crtcs = nlohmann::json::array();
    for (const auto& [crtc, ramps] : found_)
        crtcs.push_back({{"crtc", crtc}, {"red", ramps.red}, {"green", ramps.green}, {"blue", ramps.blue}});
    const nlohmann::json saved = {{"display", DisplayString(connection_->display())}, {"crtcs", crtcs}};
    std::error_code error;
    std::filesystem::create_directories(savedRamps_.parent_path(), error);
    const std::filesystem::path partial = savedRamps_.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << saved.dump();
        if (!out.flush()) {
            logLine("Orvane: the screen's colour ramps could not be kept in " + savedRamps_.string());
            return;
        }
    }
    std::filesystem::rename(partial, savedRamps_, error);
    if (error) logLine("Orvane: the screen's colour ramps could not be kept in " + savedRamps_.string());
}

void X11DisplayGamma::restoreSaved(const std::filesystem::path& savedRamps, const char* displayName) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(savedRamps, error)) return;
    if (auto connection = X11Connection::open(displayName)) restoreSaved(*connection, savedRamps);
}

void X11DisplayGamma::restoreSaved(X11Connection& connection, const std::filesystem::path& savedRamps) {
    std::error_code error;
    // Only a regular file of a sane size is read: nothing here may wait on a pipe or fill the memory.
    if (!std::filesystem::is_regular_file(savedRamps, error)) return;
    const auto size = std::filesystem::file_size(savedRamps, error);
    nlohmann::json saved;
    if (!error && size <= kMaxSavedSize) {
        std::ifstream in(savedRamps);
        std::stringstream text;
        text << in.rdbuf();
        saved = nlohmann::json::parse(text.str(), nullptr, false);
    }
    if (!saved.is_object() || !saved.contains("display") || !saved["display"].is_string() ||
        !saved.contains("crtcs") || !saved["crtcs"].is_array()) {
        logLine("Orvane: " + savedRamps.string() + " holds no colour ramps; removed it");
        removeQuietly(savedRamps);
        return;
    }
    // Ramps kept by a run on another X display are that display's to put back.
    if (saved["display"].get<std::string>() != DisplayString(connection.display())) return;
    const auto sizes = rampSizes(connection);
    int restored = 0;
    for (const nlohmann::json& entry : saved["crtcs"]) {
        try {
            const auto crtc = entry.at("crtc").get<unsigned long>();
            Ramps ramps{entry.at("red").get<std::vector<unsigned short>>(),
                        entry.at("green").get<std::vector<unsigned short>>(),
                        entry.at("blue").get<std::vector<unsigned short>>()};
            const auto it = sizes.find(crtc);
            const auto count = ramps.red.size();
            if (it == sizes.end() || std::size_t(it->second) != count || ramps.green.size() != count ||
                ramps.blue.size() != count)
                continue;
            writeRamps(connection, crtc, ramps);
            ++restored;
        } catch (const nlohmann::json::exception&) {
            // An entry that is not a CRTC's ramps is skipped; the others still count.
        }
    }
    logLine("Orvane: put back the colour ramps of " + std::to_string(restored) +
            " display output(s) a previous run had dimmed");
    removeQuietly(savedRamps);
}

} // namespace orvane::linux_platform
