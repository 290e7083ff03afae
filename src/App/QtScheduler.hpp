#pragma once

#include "Core/Support/Scheduler.hpp"

#include <QObject>

namespace orvane {

// The main-thread scheduler on the Qt event loop.
class QtScheduler final : public QObject, public Scheduler {
public:
    explicit QtScheduler(QObject* parent = nullptr);

    void post(std::function<void()> fn) override;
    TaskHandle after(double seconds, std::function<void()> fn) override;
    TaskHandle every(double interval, std::function<void()> fn) override;
};

} // namespace orvane
