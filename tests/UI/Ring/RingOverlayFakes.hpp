/*
 * Stands in for the overlay's panels and the cursor, recording each call instead of touching a
 * screen. The code under test owns the panels that the factory hands out, while the test shares
 * their records, so a panel's last state can still be read once it is destroyed.
 */
#pragma once

#include "UI/Ring/RingCursorControlling.hpp"
#include "UI/Ring/RingPanel.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace orvane::testing {

// The panels an overlay made, as the test sees them after the fact.
struct PanelRecord {
    int number = 0;
    Rect frame;
    bool ignoresMouse = true;
    bool hasContent = false;
    bool onScreen = false;
    bool released = false;
    double scale = 0;
    std::function<void()> onClick;
    ColorScheme systemScheme = ColorScheme::light;
    bool reduceTransparency = false;
};

class FakeRingPanel final : public RingPanel {
public:
    explicit FakeRingPanel(std::shared_ptr<PanelRecord> record) : record_(std::move(record)) {}
    // Leaves onScreen as it was, so a panel destroyed while showing is told apart by this flag
    // alone.
    ~FakeRingPanel() override { record_->released = true; }
    void setFrame(const Rect& frame) override { record_->frame = frame; }
    void setIgnoresMouseEvents(bool ignores) override { record_->ignoresMouse = ignores; }
    void setContent(std::optional<RingPanelContent> content) override {
        record_->hasContent = content.has_value();
        // Clearing the content resets the scale and drops the click handler, but the scheme and
        // transparency keep their last values.
        record_->scale = content ? content->scale : 0;
        record_->onClick = content ? content->onClick : nullptr;
        if (content) {
            record_->systemScheme = content->systemScheme;
            record_->reduceTransparency = content->reduceTransparency;
        }
    }
    void orderFrontRegardless() override { record_->onScreen = true; }
    void orderOut() override { record_->onScreen = false; }

private:
    std::shared_ptr<PanelRecord> record_;
};

// Makes fake panels and keeps their records.
struct FakePanels {
    std::vector<std::shared_ptr<PanelRecord>> made;

    RingPanelFactory factory() {
        // The lambda holds a pointer to this object, which must stay in place for as long as the
        // factory is used.
        return [this](const Rect& frame, bool clickMode) {
            auto record = std::make_shared<PanelRecord>();
            // Counted before the push, so numbers start at 1: with two panels made, the next is 3.
            record->number = static_cast<int>(made.size()) + 1;
            record->frame = frame;
            record->ignoresMouse = !clickMode;
            made.push_back(record);
            return std::make_unique<FakeRingPanel>(record);
        };
    }
    // The panel on screen now, if any.
    std::shared_ptr<PanelRecord> shown() const {
        for (const auto& record : made)
            if (!record->released && record->onScreen) return record;
        return nullptr;
    }
};

class FakeCursor final : public RingCursorControlling {
public:
    bool hideCursor() override {
        if (refuseHide) return false;
        hidden = true;
        return true;
    }
    bool showCursor() override {
        // Counted before the refusal, so failed attempts show up too.
        ++showAttempts;
        if (refuseShow) return false;
        hidden = false;
        return true;
    }
    bool refuseHide = false;
    bool refuseShow = false;
    bool hidden = false;
    int showAttempts = 0;
};

} // namespace orvane::testing
