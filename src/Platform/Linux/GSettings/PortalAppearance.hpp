#pragma once

#include "Base/Support/Signal.hpp"
#include "Platform/Linux/Bus/LookAgain.hpp"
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
// after it through the portal's SettingChanged signal. Without a portal every value stays unknown. A bus is taken only
// once it is the user's (or root's) and its greeting was a bus's. A session bus that goes away while the program
// runs is said and leaves the last values in place; the portal is read again once the bus is back.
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
    // What looking for the bus found, off the main thread: why it is not taken, or the connection to it.
    struct Look {
        std::string given;   // the address the object was made with
        std::string address; // where the bus is looked for
        std::string why;
        bool silent = false;
        GDBusConnection* bus = nullptr;
        // Looks at the bus, and connects to it once it is one to take: the bus the program's libraries share when
        // none was given.
        void take(GCancellable* cancellable);
    };

    // Looks for the bus; the answer arrives on the main thread.
    void connect();
    static void onLooked(GObject* source, GAsyncResult* result, void* self);
    void connected(GDBusConnection* bus);
    // Says that the bus did not answer in time, once until a bus is taken.
    void saySilent();
    // No bus was taken: says why (once each reason; nothing when `why` is empty) and looks again later where one may
    // come.
    void unusable(const std::string& why);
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
    // The pending look for a bus that went away or was not taken, and the pauses before the next ones.
    unsigned retry_ = 0;
    // Says so when the bus has neither greeted nor refused in good time.
    unsigned greetingWatch_ = 0;
    bool asking_ = false;
    bool saidSilent_ = false;
    // Whether a bus the program had went away, and none was taken since.
    bool lostBefore_ = false;
    LookAgain lookAgain_;
    // The last reason given for taking no bus.
    std::string saidUnusable_;
    Values values_;
    Signal<> changed_;
};

} // namespace orvane::linux_platform
