/*
 * Attaches a window's motion settings to its root widget and finds them again from a widget inside
 * it. install() stores the address of a holder object in a dynamic property, and of() climbs the
 * parents until it meets that property.
 */
#include "UI/Settings/Kit/KitEnvironment.hpp"

#include <QVariant>
#include <QWidget>

namespace orvane {

namespace {

constexpr const char* kProperty = "orvaneKitEnvironment";

// Owned by the root widget, so the environment goes with its window.
class KitEnvironmentHolder final : public QObject {
public:
    KitEnvironmentHolder(KitEnvironment environment, QObject* parent)
        : QObject(parent), environment(std::move(environment)) {}
    KitEnvironment environment;
};

} // namespace

void KitEnvironment::install(QWidget& root, KitEnvironment environment) {
    auto* holder = new KitEnvironmentHolder(std::move(environment), &root);
    // Installing again deletes the earlier holder, so a pointer that of() returned before must not
    // be kept across it.
    if (auto* previous = reinterpret_cast<QObject*>(root.property(kProperty).value<quintptr>())) delete previous;
    root.setProperty(kProperty, QVariant::fromValue(reinterpret_cast<quintptr>(static_cast<QObject*>(holder))));
}

const KitEnvironment* KitEnvironment::of(const QWidget& widget) {
    for (const QWidget* at = &widget; at; at = at->parentWidget()) {
        const QVariant held = at->property(kProperty);
        if (!held.isValid()) continue;
        // The number was made from a QObject pointer, so it goes back through QObject before the
        // downcast.
        auto* holder = static_cast<KitEnvironmentHolder*>(reinterpret_cast<QObject*>(held.value<quintptr>()));
        return &holder->environment;
    }
    return nullptr;
}

} // namespace orvane
