#pragma once

#include "Base/Support/Log.hpp"

#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace orvane::linux_platform {

// A library opened when it is first needed rather than at start, and its functions found by name. Each problem is
// logged as "Orvane: <failure>: …". The library stays loaded: unloading one that has run is not safe.
class LoadedLibrary {
public:
    // `package` names what to install when the library is missing.
    LoadedLibrary(const char* file, const char* package, std::string failure)
        : failure_(std::move(failure)), handle_(::dlopen(file, RTLD_NOW | RTLD_LOCAL)) {
        if (handle_) return;
        const char* reason = ::dlerror();
        logLine("Orvane: " + failure_ + " (is " + package + " installed?): " + (reason ? reason : file));
    }

    // Sets `function` to the library's function of that name; a missing one is logged and makes the library
    // incomplete.
    template <class Function>
    void find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(symbol(name));
        if (function || !handle_) return;
        logLine("Orvane: " + failure_ + ": " + name + " is missing");
        complete_ = false;
    }

    // The symbol, or null when the library has none of that name (or did not load).
    void* symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }

    // Whether the library loaded and every function asked for was found.
    bool complete() const { return handle_ && complete_; }

private:
    std::string failure_;
    void* handle_;
    bool complete_ = true;
};

} // namespace orvane::linux_platform
