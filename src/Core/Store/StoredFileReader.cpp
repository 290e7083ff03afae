#include "Core/Store/StoredFileReader.hpp"

#include "Core/Store/RingStoreError.hpp"

#include <cmath>
#include <exception>

namespace orvane {

StoredFileReader::StoredFileReader(FileSystem& files, const WallClock& wallClock, std::filesystem::path directory)
    : files_(files), wallClock_(wallClock), directory_(std::move(directory)) {}

void StoredFileReader::loadInto(const std::string& name, std::vector<std::string>& notes,
                                const std::function<void(const json::Json&)>& accept) {
    const auto read = files_.read(directory_ / name);
    if (read.status == FileRead::Status::notFound) return;
    std::exception_ptr failure;
    if (read.ok()) {
        try {
            accept(StoredEnvelope::content(read.data));
            files_.writeAtomically(lastGoodPath(name), read.data);
            return;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    const auto reason = read.ok() ? reasonOf(failure) : "it can't be read: " + read.error;
    const auto setAside = setAsideName(name);
    const bool moved = files_.move(directory_ / name, directory_ / setAside).ok();
    if (!moved) unmoved_[name] = directory_ / setAside;

    if (const auto lastGood = files_.read(lastGoodPath(name)); lastGood.ok()) {
        try {
            accept(StoredEnvelope::content(lastGood.data));
            notes.push_back(name + " couldn't be used (" + reason +
                            "). Orvane restored the last good copy and kept your file as " + setAside + ".");
            // An unusable file is never overwritten while it is still in its place.
            if (moved) files_.writeAtomically(directory_ / name, lastGood.data);
            return;
        } catch (...) {
        }
    }
    notes.push_back(name + " couldn't be used (" + reason + "). Orvane started from defaults and kept your file as " +
                    setAside + ".");
}

std::filesystem::path StoredFileReader::lastGoodPath(const std::string& name) const {
    return directory_ / (name + ".lastgood");
}

std::string StoredFileReader::setAsideName(const std::string& name) const {
    const auto stem = std::filesystem::path(name).stem().string();
    const auto seconds = static_cast<long long>(std::trunc(wallClock_.unixSeconds()));
    return stem + "-unreadable-" + std::to_string(seconds) + ".json";
}

std::string StoredFileReader::reasonOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const RingStoreError& error) {
        return error.what();
    } catch (...) {
        return "it isn't valid JSON";
    }
}

} // namespace orvane
