/*
 * Resolves an icon name to a file by walking a chain of themes and then the loose icon folders.
 * The chain grows from the parents each theme names; a theme's index is parsed on first use and
 * its result kept in themes_, and within one theme the folder with the smallest distance to the
 * wanted pixels wins. The chain's order outranks the fit: a later theme is asked only when the
 * earlier ones have no file for the name at all.
 */
#include "Platform/Linux/Artwork/IconThemeLookup.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace orvane::linux_platform {

namespace {

// The order is the preference within one folder: a .png is taken before an .svg of the same name.
constexpr const char* kExtensions[] = {".png", ".svg", ".xpm"};
// How many themes an inheritance chain may name before the rest is ignored (it may loop).
constexpr std::size_t kThemeLimit = 16;

// Stripping "\r" lets an index with Windows line ends parse like any other.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Blank items are dropped, so "a, ,b," gives "a" and "b".
std::vector<std::string> listed(const std::string& value) {
    std::vector<std::string> items;
    std::stringstream in(value);
    for (std::string item; std::getline(in, item, ',');) {
        if (item = trimmed(item); !item.empty()) items.push_back(item);
    }
    return items;
}

// A theme's own name or one of its folders': a relative path that stays inside the theme.
bool staysInside(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    std::stringstream in(name);
    for (std::string part; std::getline(in, part, '/');) {
        if (part.empty() || part == "." || part == "..") return false;
    }
    return true;
}

// The sections of an index file: section name to its keys and values.
using Sections = std::map<std::string, std::map<std::string, std::string>>;

// Keys ahead of the first section header are dropped, and a header that appears twice adds to the
// same section. The pointer to the current section stays valid as sections are added, since a
// std::map does not move its elements.
Sections parse(const std::string& text) {
    Sections sections;
    std::map<std::string, std::string>* current = nullptr;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line = trimmed(line);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            current = &sections[line.substr(1, line.size() - 2)];
            continue;
        }
        const auto equals = line.find('=');
        if (!current || equals == std::string::npos) continue;
        // The first of a repeated key counts.
        current->emplace(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
    }
    return sections;
}

// The whole value must be a number from 1 to 99999; "48px", "0" and "-1" all give the fallback.
// The cap also keeps size + threshold within an int.
int number(const std::map<std::string, std::string>& keys, const char* key, int fallback) {
    const auto found = keys.find(key);
    if (found == keys.end()) return fallback;
    int value = 0;
    const auto& text = found->second;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value > 0 && value < 100'000 ? value : fallback;
}

} // namespace

IconThemeLookup::IconThemeLookup(std::shared_ptr<FileSystem> files, Places places)
    : files_(std::move(files)), places_(std::move(places)) {}

// Sizes count in real pixels, so a fixed folder of size 24 at scale 2 is at distance 0 from 48.
// With size 48, threshold 2 and scale 1, 46 to 50 give 0 and 53 gives 3.
int IconThemeLookup::Folder::distance(int pixels) const {
    const long wanted = long(pixels);
    switch (type) {
    case Type::fixed: return int(std::labs(long(size) * scale - wanted));
    case Type::scalable:
        if (wanted < long(minimum) * scale) return int(long(minimum) * scale - wanted);
        if (wanted > long(maximum) * scale) return int(wanted - long(maximum) * scale);
        return 0;
    case Type::threshold:
        if (wanted < long(size - threshold) * scale) return int(long(size - threshold) * scale - wanted);
        if (wanted > long(size + threshold) * scale) return int(wanted - long(size + threshold) * scale);
        return 0;
    }
    return INT_MAX;
}

const IconThemeLookup::Theme& IconThemeLookup::theme(const std::string& name) {
    if (const auto known = themes_.find(name); known != themes_.end()) return known->second;
    // The empty entry is stored before anything is read, so a theme that is refused or not found
    // is remembered too and costs no second read. References handed out stay valid as more themes
    // are added to the map.
    Theme& theme = themes_[name];
    if (!staysInside(name)) return theme;
    // The index of the first folder that has the theme describes it; its folders may sit in any of them.
    for (const auto& base : places_.themes) {
        const FileRead index = files_->readAtMost(base / name / "index.theme", maximumIndexBytes);
        if (!index.ok()) continue;
        const Sections sections = parse(index.data);
        const auto main = sections.find("Icon Theme");
        if (main == sections.end()) continue;
        if (const auto parents = main->second.find("Inherits"); parents != main->second.end()) {
            theme.parents = listed(parents->second);
        }
        const auto folders = main->second.find("Directories");
        for (const auto& folder : folders == main->second.end() ? std::vector<std::string>{} : listed(folders->second)) {
            const auto keys = sections.find(folder);
            if (keys == sections.end() || !staysInside(folder)) continue;
            Folder described;
            described.size = number(keys->second, "Size", 0);
            // Without a usable Size there is nothing to measure a distance from, so the folder is
            // left out.
            if (described.size == 0) continue;
            described.scale = number(keys->second, "Scale", 1);
            // Both limits default to Size, which must therefore be read first; a scalable folder
            // that names neither fits its own size only.
            described.minimum = number(keys->second, "MinSize", described.size);
            described.maximum = number(keys->second, "MaxSize", described.size);
            described.threshold = number(keys->second, "Threshold", 2);
            const auto type = keys->second.find("Type");
            // A missing or unknown Type leaves the folder at threshold.
            if (type != keys->second.end() && type->second == "Fixed") described.type = Folder::Type::fixed;
            if (type != keys->second.end() && type->second == "Scalable") described.type = Folder::Type::scalable;
            // Only the folders that are there are looked in for every icon.
            for (const auto& root : places_.themes) {
                // A folder present under several roots is added once for each, in the order of
                // places_.themes, so on equal distance the earlier root wins.
                described.path = root / name / folder;
                if (files_->exists(described.path)) theme.folders.push_back(described);
            }
        }
        break;
    }
    return theme;
}

std::optional<std::filesystem::path> IconThemeLookup::findIn(const Theme& theme, const std::string& name,
                                                             int pixels) {
    std::optional<std::filesystem::path> closest;
    int closestDistance = INT_MAX;
    for (const auto& folder : theme.folders) {
        const int distance = folder.distance(pixels);
        // A tie keeps the earlier folder: for 48 pixels, fixed folders of 32 and 64 are both 16
        // away and the first with the file stays. Skipping here also saves the disk checks.
        if (distance >= closestDistance) continue;
        for (const char* extension : kExtensions) {
            // The extension is appended, not replaced, so a name with dots in it stays whole.
            auto path = folder.path / (name + extension);
            if (!isFile(path)) continue;
            if (distance == 0) return path;
            // The distance to beat shrinks only once a file is there, so a well-fitting folder
            // without the icon does not shut out others.
            closest = std::move(path);
            closestDistance = distance;
            break;
        }
    }
    return closest;
}

std::optional<std::filesystem::path> IconThemeLookup::find(const std::string& name, int pixels) {
    if (!staysInside(name) || name.find('/') != std::string::npos) return std::nullopt;
    // The chosen theme and what it inherits, breadth first, then the theme every other one falls back to.
    std::vector<std::string> chain;
    if (!places_.theme.empty()) chain.push_back(places_.theme);
    // Walked by index because the chain grows inside the loop. The limit is checked before each
    // theme, not each parent, so the last theme's parents may carry the chain past it. Skipping
    // names already present ends loops.
    for (std::size_t next = 0; next < chain.size() && chain.size() < kThemeLimit; ++next) {
        for (const auto& parent : theme(chain[next]).parents) {
            if (std::find(chain.begin(), chain.end(), parent) == chain.end()) chain.push_back(parent);
        }
    }
    // When a theme already inherits "hicolor", it keeps the place it got there.
    if (std::find(chain.begin(), chain.end(), "hicolor") == chain.end()) chain.push_back("hicolor");
    for (const auto& themeName : chain) {
        if (auto found = findIn(theme(themeName), name, pixels)) return found;
    }
    // Loose icons, named with their extension or without.
    for (const auto& folder : places_.pixmaps) {
        // The bare name is tried first, which is how "player.png" is found as given.
        if (isFile(folder / name)) return folder / name;
        for (const char* extension : kExtensions) {
            if (isFile(folder / (name + extension))) return folder / (name + extension);
        }
    }
    return std::nullopt;
}

} // namespace orvane::linux_platform
