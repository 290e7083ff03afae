#pragma once

#include "Platform/ConfirmationAlert.hpp"

namespace orvane::ui {

// The question as a modal message box brought to the front. The cancel button is both the default button (Return)
// and the escape button, so only a deliberate choice of the confirm button goes ahead.
class QtConfirmationAlert final : public ConfirmationAlert {
public:
    void ask(const Question& question, std::function<void(bool)> done) override;
};

} // namespace orvane::ui
