#include "UI/Settings/Model/DraftFieldModel.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

// A host that stores names trimmed and refuses an empty one or one longer than five characters.
struct NameHost {
    std::optional<std::string> commit(const std::string& draft) {
        offered.push_back(draft);
        std::string trimmed = draft;
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        if (trimmed.empty()) return "Give it a name";
        if (trimmed.size() > 5) return "Too long";
        stored = trimmed;
        return std::nullopt;
    }
    std::string stored = "Work";
    std::vector<std::string> offered;
};

struct Step {
    enum Kind { type, storedElsewhere } kind;
    std::string text;
    std::string draft;
    std::optional<std::string> problem;
    std::vector<std::string> offered;
};

TEST(DraftFieldModelTests, DraftsAreOfferedAsTypedAndTheStoredValueWinsWhenItChanges) {
    NameHost host;
    DraftFieldModel field(host.stored, [&](const std::string& draft) { return host.commit(draft); });
    // The host hands its stored value back after every step, as a view redraw does.
    const std::vector<Step> steps{
        {Step::type, "Workss", "Workss", "Too long", {"Workss"}},
        {Step::type, "Workssx", "Workssx", "Too long", {"Workssx"}},
        // Back to the stored text: the sentence goes without an offer.
        {Step::type, "Work", "Work", std::nullopt, {}},
        {Step::type, "", "", "Give it a name", {""}},
        // Changed elsewhere while a refused draft shows: the stored text replaces it.
        {Step::storedElsewhere, "Home", "Home", std::nullopt, {}},
        {Step::type, "Gym", "Gym", std::nullopt, {"Gym"}},
        // Stored in another form (trimmed, so unchanged): the draft stays as typed.
        {Step::type, "Gym ", "Gym ", std::nullopt, {"Gym "}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        host.offered.clear();
        if (step.kind == Step::type) {
            field.edit(step.text);
        } else {
            host.stored = step.text;
        }
        field.setValue(host.stored);
        EXPECT_EQ(field.draft(), step.draft);
        EXPECT_EQ(field.problem(), step.problem);
        EXPECT_EQ(host.offered, step.offered);
    }
    EXPECT_EQ(host.stored, "Gym");
    host.stored = "Run";
    field.setValue(host.stored);
    EXPECT_EQ(field.draft(), "Run");
}

} // namespace
} // namespace orvane
