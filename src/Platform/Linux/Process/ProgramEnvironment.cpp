/*
 * Keeps the first value of each variable the program changes in its own environment, and rebuilds
 * from those records what a started program gets. Every change goes through record() before the
 * environment is touched, since the earlier value is gone afterwards. The list has no lock, so
 * changes must be over before other threads read it.
 */
#include "Platform/Linux/Process/ProgramEnvironment.hpp"

#include <algorithm>
#include <cstdlib>

extern char** environ;

namespace orvane::linux_platform {
namespace {

std::vector<ProgramEnvironment::Original>& recorded() {
    static std::vector<ProgramEnvironment::Original> originals;
    return originals;
}

// The record of `name`, when the program set it; null otherwise.
const ProgramEnvironment::Original* recordOf(const std::string& name) {
    const auto& originals = recorded();
    const auto set = std::find_if(originals.begin(), originals.end(), [&](const auto& o) { return o.name == name; });
    // Points into the list, so it holds only until the next record() adds an entry.
    return set == originals.end() ? nullptr : &*set;
}

// Keeps the value `name` had before the program first sets it or takes it out.
void record(const std::string& name) {
    // The first record stays: at a second change getenv would give the program's own value.
    if (recordOf(name)) return;
    const char* was = std::getenv(name.c_str());
    recorded().push_back({name, was ? std::optional<std::string>(was) : std::nullopt});
}

} // namespace

void ProgramEnvironment::setForProgram(const std::string& name, const std::string& value) {
    record(name);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void ProgramEnvironment::putForProgram(char* entry) {
    const std::string text(entry);
    record(text.substr(0, text.find('=')));
    ::putenv(entry);
}

void ProgramEnvironment::unsetForProgram(const std::string& name) {
    record(name);
    ::unsetenv(name.c_str());
}

const std::vector<ProgramEnvironment::Original>& ProgramEnvironment::originals() { return recorded(); }

std::optional<std::string> ProgramEnvironment::asFound(const std::string& name) {
    if (const Original* set = recordOf(name)) return set->value;
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::vector<std::string> ProgramEnvironment::forStartedProgram() {
    const auto& originals = recorded();
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        const std::string name = variable.substr(0, variable.find('='));
        // Changed variables come from the records below instead, so none appears twice: with A
        // changed from 1 to 2, "A=2" is dropped here and "A=1" added there.
        if (!recordOf(name)) environment.push_back(variable);
    }
    for (const Original& original : originals) {
        if (original.value) environment.push_back(original.name + "=" + *original.value);
    }
    return environment;
}

} // namespace orvane::linux_platform
