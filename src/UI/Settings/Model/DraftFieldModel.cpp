#include "UI/Settings/Model/DraftFieldModel.hpp"

namespace orvane {

DraftFieldModel::DraftFieldModel(std::string value, Commit commit)
    : value_(std::move(value)), commit_(std::move(commit)), draft_(value_) {}

void DraftFieldModel::edit(std::string draft) {
    if (draft == draft_) return;
    draft_ = std::move(draft);
    if (draft_ == value_) {
        problem_.reset();
        return;
    }
    problem_ = commit_ ? commit_(draft_) : std::nullopt;
}

void DraftFieldModel::setValue(std::string value) {
    // A redraw hands the same value again: a refused draft and the typing stay as they are.
    if (value == value_) return;
    value_ = std::move(value);
    if (value_ != draft_) edit(value_);
}

} // namespace orvane
