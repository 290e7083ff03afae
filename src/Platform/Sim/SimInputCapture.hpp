#pragma once

#include "Platform/InputCapture.hpp"

#include <memory>

namespace orvane::sim {

// The pointer, the cursor and the grabs of a simulated session. A test moves the pointer, presses keys and buttons,
// and makes another program hold what the program wants.
class SimInputCapture final : public InputCapture {
public:
    SimInputCapture();

    std::optional<Point> pointerLocation() override;
    void setCursorHidden(bool hidden) override;
    std::optional<Connection> grabButton(int button, ButtonHandler handler) override;
    Capture capture(KeyHandler keys, ButtonHandler buttons,
                    std::optional<std::vector<KeyCombination>> onlyKeys = std::nullopt) override;
    Connection observeCaptureLost(std::function<void()> handler) override;

    void movePointer(std::optional<Point> location);
    bool isCursorHidden() const;
    // Another program holds these.
    void holdElsewhere(bool keyboard, bool pointer);
    void holdButtonElsewhere(int button, bool held = true);
    // The system takes the live capture's grabs away.
    void loseCapture();

    // The user's input. Answers whether it reached the app (nothing of the program's took it). A key the live
    // capture does not ask for never comes to it.
    bool pressKey(const CapturedKey& key);
    bool pressButton(int button, bool isDown);
    bool isCapturing() const;
    std::size_t buttonGrabCount() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace orvane::sim
