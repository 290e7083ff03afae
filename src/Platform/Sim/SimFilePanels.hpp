#pragma once

#include "Platform/FilePanels.hpp"

#include <deque>
#include <utility>

namespace orvane::sim {

// The simulated panels: each request waits until the test answers it, oldest first.
class SimFilePanels final : public FilePanels {
public:
    enum class Kind { open, save, folder };

    void chooseFileToOpen(const Request& request, Done done) override {
        pending_.push_back({Kind::open, request, std::move(done)});
    }
    void chooseFileToSave(const Request& request, Done done) override {
        pending_.push_back({Kind::save, request, std::move(done)});
    }
    void chooseFolder(const Request& request, Done done) override {
        pending_.push_back({Kind::folder, request, std::move(done)});
    }

    bool isAsking() const { return !pending_.empty(); }
    Kind kind() const { return pending_.front().kind; }
    const Request& request() const { return pending_.front().request; }
    // The user picks `path` in the oldest open panel, or cancels it with nothing; does nothing when none is open.
    void answer(std::optional<std::string> path) {
        if (pending_.empty()) return;
        auto done = std::move(pending_.front().done);
        pending_.pop_front();
        done(std::move(path));
    }

private:
    struct Pending {
        Kind kind;
        Request request;
        Done done;
    };
    std::deque<Pending> pending_;
};

} // namespace orvane::sim
