#pragma once

#include <functional>
#include <string>

namespace orvane {

// A question put to the user before something that cannot be undone (ejecting volumes, emptying the trash). The
// cancel button is the default one, so Return never confirms by accident. Main thread only.
class ConfirmationAlert {
public:
    struct Question {
        std::string message;
        std::string detail;
        std::string confirmTitle;
        std::string cancelTitle = "Cancel";
        bool operator==(const Question&) const = default;
    };

    virtual ~ConfirmationAlert() = default;

    // Brings the program to the front and asks; `done` runs once on the main thread, true only when the user chose
    // the confirm button.
    virtual void ask(const Question& question, std::function<void(bool)> done) = 0;
};

} // namespace orvane
