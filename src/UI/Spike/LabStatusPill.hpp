#pragma once

#include "UI/Settings/Kit/StatusPill.hpp"
#include "UI/Spike/Model/InputFeelTexts.hpp"

#include <memory>

namespace orvane {

// A pill of the lab's hardware section: a dot and its label, green when the thing it names is fine, orange when it
// is missing or off.
class LabStatusPill final : public StatusPill {
public:
    explicit LabStatusPill(const InputFeelTexts::Pill& pill, QWidget* parent = nullptr);
    void display(const InputFeelTexts::Pill& pill);
    bool isOk() const { return *ok_; }

private:
    LabStatusPill(std::shared_ptr<bool> ok, const InputFeelTexts::Pill& pill, QWidget* parent);
    std::shared_ptr<bool> ok_;
};

} // namespace orvane
