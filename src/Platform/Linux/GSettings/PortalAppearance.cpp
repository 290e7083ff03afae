#include "Platform/Linux/GSettings/PortalAppearance.hpp"

#include <gio/gio.h>

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Bus/BusAddress.hpp"
#include "Platform/Linux/Bus/GioSessionBus.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

namespace orvane::linux_platform {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
// How long the first read may take before the portal counts as absent (a portal that hangs blocks nothing).
constexpr int kReadTimeoutMs = 5000;

// The value inside any number of variant wrappers (older portals wrap a setting twice); the caller unrefs it.
GVariant* unwrapped(GVariant* value) {
    GVariant* inner = g_variant_ref(value);
    while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
        GVariant* next = g_variant_get_variant(inner);
        g_variant_unref(inner);
        inner = next;
    }
    return inner;
}

bool cancelled(GError* error) { return error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

} // namespace

PortalAppearance::PortalAppearance(const std::string& busAddress)
    : busAddress_(busAddress), cancellable_(g_cancellable_new()) {
    connect();
}

void PortalAppearance::connect() {
    asking_ = true;
    // GIO waits for the bus's greeting without a bound: a bus that never gives one is said, and left to answer late.
    if (!greetingWatch_) {
        greetingWatch_ = g_timeout_add(
            kReadTimeoutMs,
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<PortalAppearance*>(data);
                self->greetingWatch_ = 0;
                if (self->asking_) self->saySilent();
                return G_SOURCE_REMOVE;
            },
            this);
    }
    // The bus is looked at off the main thread.
    GTask* task = g_task_new(nullptr, cancellable_, &PortalAppearance::onLooked, this);
    auto* look = new Look{busAddress_, busAddress_.empty() ? sessionBusAddress() : busAddress_, {}, false, nullptr};
    g_task_set_task_data(task, look, [](gpointer data) {
        auto* unused = static_cast<Look*>(data);
        if (unused->bus) g_object_unref(unused->bus);
        delete unused;
    });
    g_task_run_in_thread(task, +[](GTask* looking, gpointer, gpointer data, GCancellable* cancellable) {
        static_cast<Look*>(data)->take(cancellable);
        g_task_return_boolean(looking, TRUE);
    });
    g_object_unref(task);
}

void PortalAppearance::Look::take(GCancellable* cancellable) {
    auto taken = takeGioBus(given, address,
                            std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadTimeoutMs), cancellable);
    bus = taken.bus;
    why = std::move(taken.why);
    silent = taken.silent;
}

void PortalAppearance::onLooked(GObject*, GAsyncResult* result, void* data) {
    GError* error = nullptr;
    g_task_propagate_boolean(G_TASK(result), &error);
    // Cancelled: the object is gone.
    const bool gone = cancelled(error);
    if (error) g_error_free(error);
    if (gone) return;
    auto* self = static_cast<PortalAppearance*>(data);
    auto& look = *static_cast<Look*>(g_task_get_task_data(G_TASK(result)));
    self->asking_ = false;
    if (look.bus) return self->connected(std::exchange(look.bus, nullptr));
    if (look.silent) self->saySilent();
    self->unusable(look.silent ? std::string() : look.why);
}

void PortalAppearance::saySilent() {
    if (std::exchange(saidSilent_, true)) return;
    logLine("Orvane: the desktop portal is not read: the session bus did not answer within " +
            std::to_string(kReadTimeoutMs / 1000) + " seconds");
}

void PortalAppearance::unusable(const std::string& why) {
    // Each reason is said once, until the bus is taken.
    if (!why.empty() && why != saidUnusable_) {
        logLine("Orvane: the desktop portal is not read: the session bus is not used: " + why);
        saidUnusable_ = why;
    }
    // Looked for again only where there is a bus to come back: one there was, or an address to find one at.
    if (lostBefore_ || !(busAddress_.empty() ? sessionBusAddress() : busAddress_).empty()) retryLater();
}

PortalAppearance::~PortalAppearance() {
    // Answers still on their way find the request cancelled and leave this object alone.
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
    for (const unsigned source : {retry_, greetingWatch_}) {
        if (source) g_source_remove(source);
    }
    release();
}

void PortalAppearance::release() {
    if (!bus_) return;
    if (subscription_) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    if (closedHandler_) g_signal_handler_disconnect(bus_, closedHandler_);
    g_object_unref(std::exchange(bus_, nullptr));
    subscription_ = 0;
    closedHandler_ = 0;
}

void PortalAppearance::lost(const char* why) {
    logLine(std::string("Orvane: the session bus went away (") + why +
            "); Orvane keeps running and connects again once it is back");
    // Let go of the closed connection: while anything holds it, GIO hands it out again in place of a new one.
    release();
    lostBefore_ = true;
    lookAgain_.reset();
    retryLater();
}

void PortalAppearance::retryLater() {
    retry_ = g_timeout_add(
        guint(lookAgain_.next().count()),
        +[](gpointer data) -> gboolean {
            auto* self = static_cast<PortalAppearance*>(data);
            self->retry_ = 0;
            self->connect();
            return G_SOURCE_REMOVE;
        },
        this);
}

void PortalAppearance::connected(GDBusConnection* bus) {
    bus_ = bus;
    closedHandler_ = g_signal_connect_swapped(
        bus_, "closed", G_CALLBACK(+[](PortalAppearance* self, gboolean, GError* error) {
            self->lost(error && error->message ? error->message : "it closed the connection");
        }),
        this);
    // A bus that went away while the connection was on its way here told it before anyone listened.
    if (g_dbus_connection_is_closed(bus_)) return lost("it closed the connection");
    if (lostBefore_) logLine("Orvane: connected to the session bus again");
    lostBefore_ = false;
    saidSilent_ = false;
    saidUnusable_.clear();
    subscription_ = g_dbus_connection_signal_subscribe(
        bus_, kPortal, kSettings, "SettingChanged", kPath, kNamespace, G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
            gpointer data) {
            auto* self = static_cast<PortalAppearance*>(data);
            if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
            const char* space = nullptr;
            const char* key = nullptr;
            GVariant* value = nullptr;
            g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
            Values values = self->values_;
            if (g_strcmp0(space, kNamespace) == 0) self->take(key, value, values);
            g_variant_unref(value);
            self->update(values);
        },
        this, nullptr);
    const char* const namespaces[] = {kNamespace, nullptr};
    g_dbus_connection_call(
        bus_, kPortal, kPath, kSettings, "ReadAll", g_variant_new("(^as)", namespaces),
        G_VARIANT_TYPE("(a{sa{sv}})"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kReadTimeoutMs, cancellable_,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            GError* error = nullptr;
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (error) {
                // No portal, or one without settings: the desktop's own settings are all there is. One that does
                // not answer is said.
                if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
                    logLine(std::string("Orvane: the desktop portal did not answer: ") + error->message);
                }
                g_error_free(error);
                return;
            }
            auto* self = static_cast<PortalAppearance*>(data);
            Values values = self->values_;
            GVariant* spaces = g_variant_get_child_value(reply, 0);
            GVariant* settings = g_variant_lookup_value(spaces, kNamespace, G_VARIANT_TYPE("a{sv}"));
            if (settings) {
                GVariantIter iter;
                g_variant_iter_init(&iter, settings);
                const char* key = nullptr;
                GVariant* value = nullptr;
                while (g_variant_iter_next(&iter, "{&sv}", &key, &value)) {
                    self->take(key, value, values);
                    g_variant_unref(value);
                }
                g_variant_unref(settings);
            }
            g_variant_unref(spaces);
            g_variant_unref(reply);
            self->update(values);
        },
        this);
}

void PortalAppearance::take(const char* key, GVariant* value, Values& into) const {
    GVariant* inner = unwrapped(value);
    // Each setting is a number: 0 is "no preference", 1 the dark, higher-contrast or reduced-motion choice, and
    // for the colour scheme 2 is light. Anything else is not understood and counts as unknown.
    std::optional<std::uint32_t> number;
    if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) number = g_variant_get_uint32(inner);
    if (g_variant_is_of_type(inner, G_VARIANT_TYPE_INT32) && g_variant_get_int32(inner) >= 0)
        number = std::uint32_t(g_variant_get_int32(inner));
    g_variant_unref(inner);
    const std::string name = key;
    if (name == "color-scheme") {
        into.colorScheme = number == 1u   ? std::optional(ColorScheme::dark)
                           : number == 2u ? std::optional(ColorScheme::light)
                                          : std::nullopt;
    } else if (name == "contrast") {
        into.highContrast = number && *number <= 1 ? std::optional(*number == 1) : std::nullopt;
    } else if (name == "reduced-motion") {
        into.reducedMotion = number && *number <= 1 ? std::optional(*number == 1) : std::nullopt;
    }
}

void PortalAppearance::update(const Values& values) {
    if (values == values_) return;
    values_ = values;
    changed_.emit();
}

} // namespace orvane::linux_platform
