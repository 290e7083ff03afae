#pragma once

#include "Platform/SetAside.hpp"

#include <string>
#include <utility>
#include <vector>

namespace orvane {

// How a recovery note ends once each of the entries it names ("your file", "the copy") was set aside, or could not
// be: where each was kept, or what became of it, so the user knows where to look and that nothing was lost.
inline std::string setAsideNoteEnding(const std::vector<std::pair<std::string, SetAside>>& entries) {
    std::string keptNames;
    std::string rest;
    for (const auto& [what, setAside] : entries) {
        switch (setAside.status) {
        case KeepResult::Status::kept:
            keptNames += (keptNames.empty() ? " and kept " : " and ") + what + " as " + setAside.keptAs.value_or("");
            break;
        case KeepResult::Status::nothingToKeep: rest += "; " + what + " held nothing Orvane could set aside"; break;
        case KeepResult::Status::othersFile:
            rest += "; " + what + " belongs to another user, so Orvane kept no copy and left it where the link led";
            break;
        case KeepResult::Status::leftBehindLink:
            rest += "; " + what + " stays where the link led, as Orvane couldn't keep a copy of it (" +
                    setAside.error + ")";
            break;
        case KeepResult::Status::failed:
            rest += "; " + what + " stays where it is, as it couldn't be set aside (" + setAside.error + ")";
            break;
        }
    }
    return keptNames + rest + ".";
}

} // namespace orvane
