#pragma once

#include <functional>
#include <optional>
#include <string>

namespace orvane {

// The rules of the one text field for a stored text: the user types into a draft, every draft that differs from
// the stored value is offered to the host at once, and the host's refusal is kept as the problem shown under the
// field until the draft is accepted or equals the stored value again. A change of the stored value from elsewhere
// replaces the draft. Texts compare exactly: the field neither trims nor folds case. Main thread only.
class DraftFieldModel {
public:
    // Offers a draft; nothing when the host stored it, else the sentence that says why not.
    using Commit = std::function<std::optional<std::string>(const std::string&)>;

    DraftFieldModel(std::string value, Commit commit);

    const std::string& draft() const { return draft_; }
    const std::optional<std::string>& problem() const { return problem_; }
    const std::string& value() const { return value_; }

    // The user typed, pasted or deleted: the whole new draft.
    void edit(std::string draft);
    // The host's stored value, handed over on every redraw; only a change of it touches the draft.
    void setValue(std::string value);

private:
    std::string value_;
    Commit commit_;
    std::string draft_;
    std::optional<std::string> problem_;
};

} // namespace orvane
