/*
 * Turns one edit of a slice into a changed copy and hands that copy to the caller's send function.
 * The slice passed in is never modified, so an edit takes effect through what send does with the
 * copy. Edits that set an action meet in sendAction, and the others call send themselves. A check
 * that fails returns before send is reached, with a sentence for typed text and with nothing for a
 * missing chord or a refused folder. Nothing is also the answer for a stored change, so the answer
 * alone does not tell a caller that something was sent.
 */
#include "UI/Settings/SliceEditor/Model/SliceEditorRules.hpp"

#include "Base/Support/Text.hpp"
#include "UI/Symbols/SymbolGlyphs.hpp"

namespace orvane {

namespace {

// Takes the slice by value, so a caller can set the title first, as chooseApp and chooseFolder do,
// and have it go out together with the new action in a single send.
SliceEditorRules::Answer sendAction(SliceDefinition slice, RingAction action, const SliceEditorRules::Send& send) {
    slice.content = SliceContent::action(std::move(action));
    return send(slice);
}

} // namespace

SliceEditorRules::Answer SliceEditorRules::changeKind(const SliceDefinition& slice, SliceKind kind,
                                                      const std::string& homeFolder, const Send& send) {
    // Sending here would replace the slice's own title, symbol and content with the template's, so
    // picking the current kind again must stop before that.
    if (kindOf(slice) == kind) return std::nullopt;
    SliceDefinition changed = sliceTemplate(kind, slice.id, homeFolder);
    // The template comes without a tint, so the tint is carried over by hand; title, symbol and
    // content are the template's.
    changed.tint = slice.tint;
    return send(changed);
}

SliceEditorRules::Answer SliceEditorRules::rename(const SliceDefinition& slice, const std::string& typed,
                                                  const Send& send) {
    // The limit counts graphemes, not bytes: forty accented letters pass although they take more
    // than 40 bytes in UTF-8. Exactly 40 is accepted, and 41 is refused rather than cut.
    if (text::graphemeCount(typed) > kMaxName) return kNameTooLong;
    SliceDefinition changed = slice;
    changed.title = typed;
    return send(changed);
}

SliceEditorRules::Answer SliceEditorRules::setSymbol(const SliceDefinition& slice, const std::string& typed,
                                                     const Send& send) {
    // The lookup's result is stored, not the typed text, so a name typed as the field shows it
    // still ends up as the symbol's stored name.
    const auto symbol = SymbolGlyphs::symbolNamed(typed);
    if (!symbol) return kNoSuchSymbol;
    return pickSymbol(slice, std::string(*symbol), send);
}

SliceEditorRules::Answer SliceEditorRules::pickSymbol(const SliceDefinition& slice, const std::string& symbol,
                                                      const Send& send) {
    // No lookup happens here; the caller must pass a stored symbol name, which setSymbol ensures
    // by resolving the typed one first.
    SliceDefinition changed = slice;
    changed.symbol = symbol;
    return send(changed);
}

SliceEditorRules::Answer SliceEditorRules::setTint(const SliceDefinition& slice, std::optional<RingPalette> tint,
                                                   const Send& send) {
    SliceDefinition changed = slice;
    changed.tint = tint;
    return send(changed);
}

SliceEditorRules::Answer SliceEditorRules::record(const SliceDefinition& slice, const std::optional<KeyChord>& chord,
                                                  const Send& send) {
    // Without a chord there is nothing to store, so the slice keeps the action it had.
    if (!chord) return std::nullopt;
    return sendAction(slice, RingAction::keystroke(*chord), send);
}

SliceEditorRules::Answer SliceEditorRules::chooseApp(const SliceDefinition& slice, const std::string& bundleID,
                                                     const std::string& name, const Send& send) {
    SliceDefinition changed = slice;
    // A long name is cut instead of refused, because it was not typed here. Cutting by grapheme
    // keeps the last character whole and the title within the limit rename enforces.
    changed.title = text::graphemePrefix(name, kMaxName);
    return sendAction(std::move(changed), RingAction::app(bundleID), send);
}

SliceEditorRules::Answer SliceEditorRules::nameShortcut(const SliceDefinition& slice, const std::string& typed,
                                                        const Send& send) {
    // The action is built first because the check belongs to it; an invalid one is discarded and
    // never sent. The title stays as it was.
    RingAction action = RingAction::shortcut(typed);
    if (!action.isValid()) return kBadShortcut;
    return sendAction(slice, std::move(action), send);
}

SliceEditorRules::Answer SliceEditorRules::chooseFolder(const SliceDefinition& slice, const std::string& path,
                                                        const Send& send) {
    RingAction action = RingAction::folder(path);
    if (!action.isValid()) return std::nullopt;
    SliceDefinition changed = slice;
    // The title is taken from the path, so "/home/user/Music/" gives "Music", while the action
    // keeps the path as it was passed.
    changed.title = text::graphemePrefix(folderTitle(path), kMaxName);
    return sendAction(std::move(changed), std::move(action), send);
}

SliceEditorRules::Answer SliceEditorRules::setLink(const SliceDefinition& slice, const std::string& typed,
                                                   const Send& send) {
    RingAction action = RingAction::link(typed);
    if (!action.isValid()) return kBadLink;
    return sendAction(slice, std::move(action), send);
}

SliceEditorRules::Answer SliceEditorRules::setSource(const SliceDefinition& slice, SmartGroup group,
                                                     const Send& send) {
    SliceDefinition changed = slice;
    // Replaces title and symbol even if they were set by hand, so the slice describes the source
    // it now lists.
    changed.title = sourceTitle(group);
    changed.symbol = sourceSymbol(group);
    changed.content = SliceContent::smart(group);
    return send(changed);
}

std::string SliceEditorRules::folderTitle(const std::string& path) {
    // Trailing slashes go first, or the part after the last slash would be empty. The loop stops
    // at one character, so "/" and "//" both end as "/" and an empty path stays empty.
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    if (trimmed == "/") return trimmed;
    // With "/home/user/Music" the last slash is at index 10 and the text from index 11 is "Music".
    // A path without a slash is returned whole.
    const auto slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// The outputs title and symbol also stand in sliceTemplate's smart case; change them together, or
// a new Smart Group will differ from one whose source was picked.
std::string SliceEditorRules::sourceTitle(SmartGroup group) {
    switch (group) {
    case SmartGroup::outputs: return "Sound Outputs";
    case SmartGroup::apps: return "Running Apps";
    case SmartGroup::clips: return "Recent Clips";
    case SmartGroup::audioApps: return "Audio Apps";
    }
    return "Sound Outputs";
}

std::string SliceEditorRules::sourceSymbol(SmartGroup group) {
    switch (group) {
    case SmartGroup::outputs: return "hifispeaker.2";
    case SmartGroup::apps: return "square.grid.2x2";
    case SmartGroup::clips: return "list.clipboard";
    case SmartGroup::audioApps: return "speaker.wave.2";
    }
    return "hifispeaker.2";
}

std::string SliceEditorRules::groupLine(std::size_t children) {
    return std::to_string(children) +
           " of 8 children · edit them below. Resting on the Group, or pushing out through its edge, fans them out.";
}

} // namespace orvane
