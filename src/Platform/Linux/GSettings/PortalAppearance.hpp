#pragma once

#include "Base/Support/Signal.hpp"
#include "Platform/ColorSchemeService.hpp"

#include <functional>
#include <optional>
#include <string>

typedef struct _GAsyncResult GAsyncResult;
typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GError GError;
typedef struct _GObject GObject;
typedef struct _GVariant GVariant;

namespace orvane::linux_platform {

// The desktop portal's appearance settings ("org.freedesktop.appearance"), where a portal runs on the session bus:
// the way desktops other than GNOME (and sandboxed apps everywhere) publish their colour scheme, contrast and
// motion preferences. Nothing waits on the bus: the first answer arrives on the main thread later, and each change
// after it through the portal's SettingChanged signal. Without a portal every value stays unknown. A session bus that
// goes away while the program runs is said and leaves the last values in place; the portal is read again once the
// bus is back.
class PortalAppearance {
public:
    // What the portal said; unknown until it answered, and for a preference it has no value for (or "no
    // preference").
    struct Values {
        std::optional<ColorScheme> colorScheme;
        std::optional<bool> highContrast;
        std::optional<bool> reducedMotion;
        friend bool operator==(const Values&, const Values&) = default;
    };

    // `busAddress` empty is the session bus.
    explicit PortalAppearance(const std::string& busAddress = {});
    ~PortalAppearance();
    PortalAppearance(const PortalAppearance&) = delete;
    PortalAppearance& operator=(const PortalAppearance&) = delete;

    const Values& values() const { return values_; }
    // After the values changed, on the main thread.
    [[nodiscard]] Connection observe(std::function<void()> handler) { return changed_.connect(std::move(handler)); }

private:
    // The answer to connecting to the bus, read by `finish`.
    template <GDBusConnection* (*finish)(GAsyncResult*, GError**)>
    static void onBus(GObject* source, GAsyncResult* result, void* self);
    // Asks for the bus; the answer arrives on the main thread.
    void connect();
    void connected(GDBusConnection* bus);
    // The bus closed the connection: said, let go, and looked for again later.
    void lost(const char* why);
    void retryLater();
    void release();
    // One setting of the namespace, as the portal gives it (a variant, possibly wrapped once more).
    void take(const char* key, GVariant* value, Values& into) const;
    void update(const Values& values);

    std::string busAddress_;
    GCancellable* cancellable_;
    GDBusConnection* bus_ = nullptr;
    unsigned subscription_ = 0;
    unsigned long closedHandler_ = 0;
    // The pending look for a bus that went away, and the pause before the next one (0 while none went away).
    unsigned retry_ = 0;
    // Says so when the bus has neither greeted nor refused in good time.
    unsigned greetingWatch_ = 0;
    bool asking_ = false;
    unsigned retrySeconds_ = 0;
    Values values_;
    Signal<> changed_;
};

} // namespace orvane::linux_platform
