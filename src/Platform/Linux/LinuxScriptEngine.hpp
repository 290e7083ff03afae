#pragma once

#include "Platform/ScriptEngine.hpp"

namespace orvane::linux_platform {

// Linux desktops have no common way for one program to script another, so every running app counts as one that
// does not allow it, and no script compiles. Callers show their "not allowed" or failure texts.
class LinuxScriptEngine final : public ScriptEngine {
public:
    Answer permission(const std::string&, bool) override { return Answer::refused; }
    std::shared_ptr<Compiled> compile(const std::string&) override { return nullptr; }
    std::variant<Result, Error> execute(Compiled&) override { return Error{0, "Scripts can't drive other apps here"}; }
};

} // namespace orvane::linux_platform
