#include "Platform/Sim/SimFileSystem.hpp"

namespace orvane::sim {

std::string SimFileSystem::key(const std::filesystem::path& path) {
    return path.lexically_normal().generic_string();
}

FileRead SimFileSystem::read(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    const auto k = key(path);
    if (auto fault = readFaults_.find(k); fault != readFaults_.end()) {
        return {FileRead::Status::unreadable, "", fault->second};
    }
    const auto it = files_.find(k);
    if (it == files_.end()) {
        if (directories_.count(k)) return {FileRead::Status::unreadable, "", "Is a folder"};
        return {FileRead::Status::notFound, "", ""};
    }
    return {FileRead::Status::ok, it->second, ""};
}

FileRead SimFileSystem::readPrefix(const std::filesystem::path& path, std::size_t limit) {
    auto result = read(path);
    if (result.data.size() > limit) result.data.resize(limit);
    return result;
}

bool SimFileSystem::isRegularFile(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    return files_.count(key(path)) > 0;
}

bool SimFileSystem::mayChange() {
    if (changesLeft_) {
        if (*changesLeft_ == 0) return false;
        --*changesLeft_;
    }
    ++changeCount_;
    return true;
}

FileResult SimFileSystem::writeAtomically(const std::filesystem::path& path, std::string_view data, Access) {
    std::lock_guard lock(mutex_);
    const auto k = key(path);
    if (auto fault = writeFaults_.find(k); fault != writeFaults_.end()) return FileResult::failure(fault->second);
    if (directories_.count(k)) return FileResult::failure("Is a folder");
    const auto parent = key(path.parent_path());
    if (!parent.empty() && parent != "." && !directories_.count(parent)) {
        return FileResult::failure("No such file or directory");
    }
    if (!mayChange()) return FileResult::failure("Killed");
    files_[k] = std::string(data);
    readFaults_.erase(k); // a new file in its place
    ++writeCounts_[k];
    return FileResult::success();
}

KeepResult SimFileSystem::keepCopy(const std::filesystem::path& from, const std::filesystem::path& to, Keeping) {
    std::lock_guard lock(mutex_);
    const auto f = key(from);
    if (auto fault = copyFaults_.find(f); fault != copyFaults_.end()) return KeepResult::failure(fault->second);
    const auto it = files_.find(f);
    if (it == files_.end()) {
        return KeepResult::failure(directories_.count(f) ? "Is a folder" : "No such file or directory");
    }
    const auto t = key(to);
    if (files_.count(t) || directories_.count(t) || readFaults_.count(t)) return KeepResult::failure("File exists");
    if (!mayChange()) return KeepResult::failure("Killed");
    files_[t] = it->second;
    // Faults follow the bytes: an unreadable file is unreadable under its second name too.
    if (auto fault = readFaults_.find(f); fault != readFaults_.end()) readFaults_[t] = fault->second;
    return KeepResult::kept();
}

FileResult SimFileSystem::remove(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    const auto k = key(path);
    if (!files_.count(k)) return FileResult::failure("No such file or directory");
    if (!mayChange()) return FileResult::failure("Killed");
    files_.erase(k);
    readFaults_.erase(k);
    return FileResult::success();
}

bool SimFileSystem::exists(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    const auto k = key(path);
    return files_.count(k) || directories_.count(k) || readFaults_.count(k);
}

FileResult SimFileSystem::createDirectories(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    if (directoryFault_) return FileResult::failure(*directoryFault_);
    for (auto p = path.lexically_normal(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
        directories_.insert(key(p));
    }
    return FileResult::success();
}

FileResult SimFileSystem::removeFolder(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    const auto k = key(path);
    const auto inside = [&](const std::string& entry) { return entry == k || entry.starts_with(k + "/"); };
    std::erase_if(files_, [&](const auto& file) { return inside(file.first); });
    std::erase_if(readFaults_, [&](const auto& fault) { return inside(fault.first); });
    std::erase_if(directories_, inside);
    return FileResult::success();
}

void SimFileSystem::put(const std::filesystem::path& path, std::string data) {
    std::lock_guard lock(mutex_);
    files_[key(path)] = std::move(data);
    for (auto p = path.parent_path().lexically_normal(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
        directories_.insert(key(p));
    }
}

std::optional<std::string> SimFileSystem::contents(const std::filesystem::path& path) const {
    std::lock_guard lock(mutex_);
    const auto it = files_.find(key(path));
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::filesystem::path> SimFileSystem::files() const {
    std::lock_guard lock(mutex_);
    std::vector<std::filesystem::path> out;
    for (const auto& [k, v] : files_) out.emplace_back(k);
    return out;
}

std::vector<std::string> SimFileSystem::fileNames(const std::filesystem::path& folder) const {
    std::lock_guard lock(mutex_);
    const auto f = key(folder);
    std::vector<std::string> out;
    for (const auto& [k, v] : files_) {
        const std::filesystem::path p(k);
        if (key(p.parent_path()) == f) out.push_back(p.filename().string());
    }
    return out;
}

void SimFileSystem::failReads(const std::filesystem::path& path, std::string error) {
    std::lock_guard lock(mutex_);
    readFaults_[key(path)] = std::move(error);
}

void SimFileSystem::failWrites(const std::filesystem::path& path, std::string error) {
    std::lock_guard lock(mutex_);
    writeFaults_[key(path)] = std::move(error);
}

void SimFileSystem::failCopies(const std::filesystem::path& path, std::string error) {
    std::lock_guard lock(mutex_);
    copyFaults_[key(path)] = std::move(error);
}

void SimFileSystem::crashAfter(int changes) {
    std::lock_guard lock(mutex_);
    changesLeft_ = changes;
}

int SimFileSystem::changeCount() const {
    std::lock_guard lock(mutex_);
    return changeCount_;
}

void SimFileSystem::failDirectoryCreation(std::string error) {
    std::lock_guard lock(mutex_);
    directoryFault_ = std::move(error);
}

void SimFileSystem::clearFaults() {
    std::lock_guard lock(mutex_);
    readFaults_.clear();
    writeFaults_.clear();
    copyFaults_.clear();
    directoryFault_.reset();
    changesLeft_.reset();
}

int SimFileSystem::writeCount(const std::filesystem::path& path) const {
    std::lock_guard lock(mutex_);
    const auto it = writeCounts_.find(key(path));
    return it == writeCounts_.end() ? 0 : it->second;
}

} // namespace orvane::sim
