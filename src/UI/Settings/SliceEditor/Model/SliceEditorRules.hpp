#pragma once

#include "Core/Ring/KeyChord.hpp"
#include "Core/Ring/RingPalette.hpp"
#include "Core/Ring/SmartGroup.hpp"
#include "Core/Store/SliceDefinition.hpp"
#include "UI/Settings/SliceEditor/Model/SliceKind.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace orvane {

// What each edit of the slice editor hands on. Every rule builds a whole new slice from the one shown, keeping its
// identifier (and, but for a type change, everything the edit does not concern) and sends it; what `send` answers
// (a problem sentence, or nothing when the change was stored) is the rule's answer. The editor's own checks answer
// without sending, so the problem line keeps what it showed.
struct SliceEditorRules {
    using Answer = std::optional<std::string>;
    using Send = std::function<Answer(const SliceDefinition&)>;

    static constexpr std::size_t kMaxName = 40;
    static constexpr const char* kNameTooLong = "Names are at most 40 characters";
    // The icons are the Material Icons font's (Linux has no SF Symbols), so the sentence names no symbol set.
    static constexpr const char* kNoSuchSymbol = "No icon has that name";
    static constexpr const char* kBadShortcut = "Type the shortcut's name as it appears in Shortcuts";
    static constexpr const char* kBadLink =
        "Use a web link with a host, or an app link; file and script links aren't allowed";

    // The Type picker: a new kind's template with the slice's identifier and tint; the kind it has sends nothing.
    static Answer changeKind(const SliceDefinition& slice, SliceKind kind, const std::string& homeFolder,
                             const Send& send);
    // The Name field: at most 40 user-perceived characters, kept exactly as typed (an empty name too).
    static Answer rename(const SliceDefinition& slice, const std::string& typed, const Send& send);
    // The Icon field: a name the symbol table draws, as the field shows it (SymbolGlyphs::shownName) or stored.
    static Answer setSymbol(const SliceDefinition& slice, const std::string& typed, const Send& send);
    // A symbol picked from the picker, which offers only drawable ones.
    static Answer pickSymbol(const SliceDefinition& slice, const std::string& symbol, const Send& send);
    // A tint swatch; "Ring Palette" is none. The swatch already chosen sends the same value again.
    static Answer setTint(const SliceDefinition& slice, std::optional<RingPalette> tint, const Send& send);

    // The payloads of the editor's own kinds.
    static Answer record(const SliceDefinition& slice, const std::optional<KeyChord>& chord, const Send& send);
    // An app chosen by identifier, titled with the first 40 characters of its name.
    static Answer chooseApp(const SliceDefinition& slice, const std::string& bundleID, const std::string& name,
                            const Send& send);
    static Answer nameShortcut(const SliceDefinition& slice, const std::string& typed, const Send& send);
    // A chosen folder that fails the folder check is dropped without a word.
    static Answer chooseFolder(const SliceDefinition& slice, const std::string& path, const Send& send);
    static Answer setLink(const SliceDefinition& slice, const std::string& typed, const Send& send);
    // The Smart Group source, which names and draws the slice after itself.
    static Answer setSource(const SliceDefinition& slice, SmartGroup group, const Send& send);

    // The folder's last path component, "/" for the root, as a folder slice's title.
    static std::string folderTitle(const std::string& path);
    static std::string sourceTitle(SmartGroup group);
    static std::string sourceSymbol(SmartGroup group);
    // The line under a Group's settings: "3 of 8 children · edit them below. …".
    static std::string groupLine(std::size_t children);
};

} // namespace orvane
