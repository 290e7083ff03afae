// Before the X headers: Xlib defines `Status` as a macro, which the file system's types use as a name.
#include "Platform/FileSystem.hpp"

#include "Platform/Linux/X11/X11DisplayGamma.hpp"

#include "Base/Support/Log.hpp"

#include <X11/extensions/Xrandr.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>

namespace orvane::linux_platform {
namespace {

// Far above what the ramps of a few displays take; a larger file is not ours.
constexpr std::size_t kMaxSavedSize = 4 << 20;

// Saved ramps whose brightest channel ends below this show a black screen: a tenth of full scale, the darkest a night
// light dims to.
constexpr unsigned short kDarkestSavedTop = 65535 / 10;

bool allZero(const std::vector<unsigned short>& ramp) {
    return std::all_of(ramp.begin(), ramp.end(), [](unsigned short v) { return v == 0; });
}

// Which CRTCs light which output, and the ramp size of each CRTC that has ramps.
struct Layout {
    std::map<std::uint32_t, std::vector<unsigned long>> crtcs;
    std::map<unsigned long, std::size_t> sizes;
};

Layout readLayout(X11Connection& connection) {
    Layout layout;
    connection.quietly([&] {
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(connection.display(), connection.root());
        if (!resources) return;
        for (int i = 0; i < resources->ncrtc; ++i) {
            const int size = XRRGetCrtcGammaSize(connection.display(), resources->crtcs[i]);
            if (size > 0) layout.sizes[resources->crtcs[i]] = std::size_t(size);
        }
        for (int i = 0; i < resources->noutput; ++i) {
            XRROutputInfo* info = XRRGetOutputInfo(connection.display(), resources, resources->outputs[i]);
            if (!info) continue;
            if (info->crtc != None && layout.sizes.contains(info->crtc))
                layout.crtcs[std::uint32_t(resources->outputs[i])].push_back(info->crtc);
            XRRFreeOutputInfo(info);
        }
        XRRFreeScreenResources(resources);
    });
    return layout;
}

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

bool hasGamma(Display* display) {
    int event = 0, error = 0, major = 0, minor = 0;
    return XRRQueryExtension(display, &event, &error) && XRRQueryVersion(display, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 2));
}

// One channel of a saved CRTC; empty (so implausible) when it is not a list of 16-bit values.
std::vector<unsigned short> savedChannel(const nlohmann::json& entry, const char* name) {
    std::vector<unsigned short> ramp;
    const auto channel = entry.find(name);
    if (channel == entry.end() || !channel->is_array()) return ramp;
    for (const nlohmann::json& value : *channel) {
        if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xFFFF) return {};
        ramp.push_back(value.get<unsigned short>());
    }
    return ramp;
}

// The saved ramps, read without waiting on whatever is at the path; none when there are none to put back. A file
// that holds no ramps is removed; anything but a regular file is left alone.
std::optional<nlohmann::json> readSaved(FileSystem& files, const std::filesystem::path& savedRamps) {
    const FileRead read = files.readAtMost(savedRamps, kMaxSavedSize);
    // Named through the field: Xlib defines `Status` as a macro.
    using ReadStatus = decltype(read.status);
    if (read.status == ReadStatus::notFound) return std::nullopt;
    if (read.status == ReadStatus::unreadable) {
        logLine("Orvane: could not read the colour ramps kept in " + savedRamps.string() + ": " + read.error);
        return std::nullopt;
    }
    nlohmann::json saved;
    if (read.ok()) saved = nlohmann::json::parse(read.data, nullptr, false);
    if (!saved.is_object() || !saved.contains("display") || !saved["display"].is_string() ||
        !saved.contains("crtcs") || !saved["crtcs"].is_array()) {
        logLine("Orvane: " + savedRamps.string() + " holds no colour ramps; removed it");
        (void)files.remove(savedRamps);
        return std::nullopt;
    }
    return saved;
}

// Puts back the ramps of `saved` when they belong to this connection's display, then removes the file.
void putBack(X11Connection& connection, FileSystem& files, const std::filesystem::path& savedRamps,
             const nlohmann::json& saved) {
    // Ramps kept by a run on another X display are that display's to put back.
    if (saved["display"].get<std::string>() != DisplayString(connection.display())) return;
    const Layout layout = readLayout(connection);
    int restored = 0;
    for (const nlohmann::json& entry : saved["crtcs"]) {
        if (!entry.is_object() || !entry.contains("crtc") || !entry["crtc"].is_number_unsigned()) continue;
        const auto size = layout.sizes.find(entry["crtc"].get<unsigned long>());
        if (size == layout.sizes.end()) continue;
        // Ramps that cannot be what the display showed (a damaged or planted file) come back as the identity.
        const X11DisplayGamma::Ramps ramps{savedChannel(entry, "red"), savedChannel(entry, "green"),
                                           savedChannel(entry, "blue")};
        writeRamps(connection, size->first, X11DisplayGamma::plausible(ramps, size->second));
        ++restored;
    }
    logLine("Orvane: put back the colour ramps of " + std::to_string(restored) +
            " display output(s) a previous run had dimmed");
    (void)files.remove(savedRamps);
}

} // namespace

// What the ramp queue works on. The main thread touches only what the mutex guards.
struct X11DisplayGamma::State {
    std::shared_ptr<X11Connection> connection;
    std::shared_ptr<FileSystem> files;
    std::filesystem::path savedRamps;
    // Bumped on the connection's reader thread for every change RandR reports.
    std::atomic<std::uint64_t> changes{0};

    std::mutex mutex;
    Layout layout;
    std::uint64_t layoutAt = 0; // `changes` when the layout was read
    std::size_t reads = 0;
    // The newest level asked for each display: an older one still queued is passed over.
    std::map<std::uint32_t, std::uint64_t> newest;
    std::uint64_t requests = 0;

    // The queue's alone: the ramps as found of every CRTC changed now, and the CRTCs each dimmed display uses.
    std::map<unsigned long, Ramps> found;
    std::map<std::uint32_t, std::vector<unsigned long>> dimmed;

    void readOutputs() {
        const std::uint64_t seen = changes.load();
        Layout read = readLayout(*connection);
        std::lock_guard lock(mutex);
        layout = std::move(read);
        layoutAt = seen;
        ++reads;
    }

    void apply(std::uint32_t display, double level, std::uint64_t request) {
        {
            std::lock_guard lock(mutex);
            if (newest[display] != request) return;
        }
        if (changes.load() != layoutAt) readOutputs();
        if (level < 1) {
            dim(display, level);
        } else {
            undim(display);
        }
    }

    void dim(std::uint32_t display, double level) {
        const auto lit = layout.crtcs.find(display);
        if (lit == layout.crtcs.end()) return;
        bool added = false;
        for (unsigned long crtc : lit->second) {
            if (found.contains(crtc)) continue;
            if (auto ramps = readRamps(*connection, crtc)) {
                found.emplace(crtc, asFound(std::move(*ramps)));
                added = true;
            }
        }
        // The ramps as found are on disk before any of them changes.
        if (added) save();
        bool changed = false;
        for (unsigned long crtc : lit->second) {
            if (!found.contains(crtc)) continue;
            writeRamps(*connection, crtc, scaled(found.at(crtc), level));
            changed = true;
        }
        if (changed) dimmed[display] = lit->second;
    }

    void undim(std::uint32_t display) {
        const auto it = dimmed.find(display);
        if (it == dimmed.end()) return;
        const std::vector<unsigned long> crtcs = std::move(it->second);
        dimmed.erase(it);
        for (unsigned long crtc : crtcs) {
            // A CRTC another dimmed display still shares stays dim.
            const bool shared = std::any_of(dimmed.begin(), dimmed.end(), [crtc](const auto& entry) {
                return std::find(entry.second.begin(), entry.second.end(), crtc) != entry.second.end();
            });
            if (shared || !found.contains(crtc)) continue;
            writeRamps(*connection, crtc, found.at(crtc));
            found.erase(crtc);
        }
        if (found.empty()) (void)files->remove(savedRamps);
    }

    void restoreAll() {
        for (const auto& [crtc, ramps] : found) writeRamps(*connection, crtc, ramps);
        const bool wasChanged = !found.empty();
        found.clear();
        dimmed.clear();
        if (wasChanged) (void)files->remove(savedRamps);
    }

    void save() const {
        nlohmann::json crtcs = nlohmann::json::array();
        for (const auto& [crtc, ramps] : found)
            crtcs.push_back({{"crtc", crtc}, {"red", ramps.red}, {"green", ramps.green}, {"blue", ramps.blue}});
        const nlohmann::json saved = {{"display", DisplayString(connection->display())}, {"crtcs", crtcs}};
        FileResult result = files->createDirectories(savedRamps.parent_path());
        if (result.ok()) result = files->writeAtomically(savedRamps, saved.dump());
        if (!result.ok())
            logLine("Orvane: the screen's colour ramps could not be kept in " + savedRamps.string() + ": " +
                    result.error);
    }
};

X11DisplayGamma::X11DisplayGamma(std::shared_ptr<X11Connection> connection, std::shared_ptr<FileSystem> files,
                                 std::filesystem::path savedRamps, EmergencyRelease* emergency)
    : state_(std::make_shared<State>()), randr_(hasGamma(connection->display())) {
    state_->connection = std::move(connection);
    state_->files = std::move(files);
    state_->savedRamps = std::move(savedRamps);
    state_->files->removeLeftovers(state_->savedRamps.parent_path(), {state_->savedRamps.filename().string()});
    if (!randr_) return;
    X11Connection& x11 = *state_->connection;
    int rrEvent = 0, rrError = 0;
    XRRQueryExtension(x11.display(), &rrEvent, &rrError);
    handler_ = x11.addHandler([weak = std::weak_ptr<State>(state_), rrEvent](const XEvent& e) {
        if (e.type != rrEvent + RRScreenChangeNotify && e.type != rrEvent + RRNotify) return;
        if (auto state = weak.lock()) ++state->changes;
    });
    XRRSelectInput(x11.display(), x11.root(),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    x11.flush();
    // Read after listening, so a change that comes between is not missed.
    state_->readOutputs();
    if (auto saved = readSaved(*state_->files, state_->savedRamps))
        putBack(x11, *state_->files, state_->savedRamps, *saved);
    if (emergency) {
        // Over a connection of its own: the program's may be held by a thread that no longer answers.
        const std::string name = DisplayString(x11.display());
        emergencyRestore_ = emergency->add([files = state_->files, file = state_->savedRamps, name] {
            restoreSaved(*files, file, name.c_str());
        });
    }
}

X11DisplayGamma::~X11DisplayGamma() {
    restore();
    queue_.drain();
    if (handler_) state_->connection->removeHandler(handler_);
}

std::string X11DisplayGamma::unavailableReason() const {
    return randr_ ? std::string() : "The X server has no colour ramps to change";
}

std::size_t X11DisplayGamma::outputReads() const {
    std::lock_guard lock(state_->mutex);
    return state_->reads;
}

std::vector<unsigned short> X11DisplayGamma::identity(std::size_t size) {
    std::vector<unsigned short> ramp(size);
    const double last = size > 1 ? double(size - 1) : 1.0;
    for (std::size_t i = 0; i < size; ++i)
        ramp[i] = static_cast<unsigned short>(std::lround(65535.0 * double(i) / last));
    return ramp;
}

X11DisplayGamma::Ramps X11DisplayGamma::asFound(Ramps reported) {
    if (allZero(reported.red) && allZero(reported.green) && allZero(reported.blue)) {
        const std::size_t size = reported.red.size();
        return {identity(size), identity(size), identity(size)};
    }
    return reported;
}

bool X11DisplayGamma::isPlausible(const std::vector<unsigned short>& ramp, std::size_t size) {
    if (ramp.size() != size || size < 2 || !std::is_sorted(ramp.begin(), ramp.end())) return false;
    // A display's own ramp, warmed by a night light or set brighter or darker, keeps its middle level a good part of
    // its brightest (a gamma of 4 puts it at a sixteenth): one that stays black until its last step is not one.
    const unsigned top = ramp.back();
    return top > ramp.front() && 16u * ramp[size / 2] >= top;
}

X11DisplayGamma::Ramps X11DisplayGamma::plausible(Ramps ramps, std::size_t size) {
    std::vector<unsigned short>* channels[] = {&ramps.red, &ramps.green, &ramps.blue};
    bool fits[3];
    for (int i = 0; i < 3; ++i) fits[i] = isPlausible(*channels[i], size);
    for (int i = 0; i < 3; ++i) {
        if (fits[i]) continue;
        const bool keptDark =
            channels[i]->size() == size && allZero(*channels[i]) && fits[(i + 1) % 3] && fits[(i + 2) % 3];
        if (!keptDark) *channels[i] = identity(size);
    }
    if (std::max({ramps.red.back(), ramps.green.back(), ramps.blue.back()}) < kDarkestSavedTop)
        ramps = {identity(size), identity(size), identity(size)};
    return ramps;
}

X11DisplayGamma::Ramps X11DisplayGamma::scaled(const Ramps& found, double level) {
    const double factor = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 1.0;
    const auto scale = [factor](const std::vector<unsigned short>& ramp) {
        std::vector<unsigned short> out(ramp.size());
        for (std::size_t i = 0; i < ramp.size(); ++i)
            out[i] = static_cast<unsigned short>(std::lround(double(ramp[i]) * factor));
        return out;
    };
    return {scale(found.red), scale(found.green), scale(found.blue)};
}

bool X11DisplayGamma::setLevel(std::uint32_t display, double level) {
    if (!randr_) return false;
    const bool dims = level < 1;
    std::uint64_t request = 0;
    {
        std::lock_guard lock(state_->mutex);
        // Until the outputs are read again after a change, any display may be among them.
        const bool current = state_->layoutAt == state_->changes.load();
        if (dims && current && !state_->layout.crtcs.contains(display)) return false;
        request = state_->newest[display] = ++state_->requests;
    }
    queue_.async([state = state_, display, level = dims ? level : 1.0, request] {
        state->apply(display, level, request);
    });
    return true;
}

void X11DisplayGamma::restore() {
    if (randr_) queue_.async([state = state_] { state->restoreAll(); });
}

void X11DisplayGamma::restoreSaved(FileSystem& files, const std::filesystem::path& savedRamps,
                                   const char* displayName) {
    const auto saved = readSaved(files, savedRamps);
    if (!saved) return;
    if (auto connection = X11Connection::open(displayName)) putBack(*connection, files, savedRamps, *saved);
}

} // namespace orvane::linux_platform
