#pragma once

#include "Base/Support/Clock.hpp"
#include "Platform/InputCapture.hpp"

#include <memory>

namespace orvane::sim {

// The pointer, the cursor and the grabs of a simulated session. A test moves the pointer, presses keys and buttons,
// and makes another program hold what the program wants.
class SimInputCapture final : public InputCapture {
public:
    // Input comes at the times of `clock`, unless a test says when it was made.
    explicit SimInputCapture(std::shared_ptr<const Clock> clock);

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
    // capture does not ask for never comes to it. A button reaches the program now, made `at` (now when not given):
    // an earlier time is input that waited for a busy program.
    bool pressKey(const CapturedKey& key);
    bool pressButton(int button, bool isDown, std::optional<double> at = std::nullopt);
    bool isCapturing() const;
    std::size_t buttonGrabCount() const;

private:
    struct State;
    std::shared_ptr<const Clock> clock_;
    std::shared_ptr<State> state_;
};

} // namespace orvane::sim
