#include "Platform/Sim/SimMediaPlayers.hpp"

#include <utility>

namespace orvane::sim {

void SimMediaPlayers::add(Player player) {
    players_[player.info.name] = std::move(player);
    announce();
}

void SimMediaPlayers::remove(const std::string& name) {
    players_.erase(name);
    announce();
}

void SimMediaPlayers::announce() {
    scheduler_->post([weak = std::weak_ptr(changed_)] {
        if (const auto changed = weak.lock()) changed->emit();
    });
}

SimMediaPlayers::Player* SimMediaPlayers::player(const std::string& name) {
    const auto it = players_.find(name);
    return it == players_.end() ? nullptr : &it->second;
}

bool SimMediaPlayers::runNext() {
    if (queue_.empty()) return false;
    auto [call, work] = std::move(queue_.front());
    queue_.pop_front();
    calls_.push_back(call);
    work();
    return true;
}

void SimMediaPlayers::runAll() {
    while (runNext()) {
    }
}

void SimMediaPlayers::enqueue(Call call, std::function<void()> work) {
    queue_.emplace_back(std::move(call), std::move(work));
}

SimMediaPlayers::Player* SimMediaPlayers::reachable(const std::string& name, std::string& error) {
    Player* found = player(name);
    if (!found) {
        error = "The player is gone";
    } else if (!found->failure.empty()) {
        error = found->failure;
        found = nullptr;
    }
    return found;
}

void SimMediaPlayers::list(std::function<void(std::vector<MediaPlayerInfo>)> done) {
    if (queuedList_) return queuedList_->push_back(std::move(done));
    queuedList_ = std::make_shared<std::vector<std::function<void(std::vector<MediaPlayerInfo>)>>>(1, std::move(done));
    enqueue({"list", "", 0}, [this] {
        const auto waiting = std::exchange(queuedList_, nullptr);
        std::vector<MediaPlayerInfo> infos;
        for (const auto& [name, p] : players_) {
            MediaPlayerInfo info = p.info;
            info.playbackStatus = p.state.playbackStatus;
            infos.push_back(info);
        }
        scheduler_->post([waiting, infos] {
            for (const auto& done : *waiting) done(infos);
        });
    });
}

void SimMediaPlayers::read(const std::string& name,
                           std::function<void(std::optional<MediaPlayerState>, const std::string& error)> done) {
    enqueue({"read", name, 0}, [this, name, done = std::move(done)] {
        std::string error;
        std::optional<MediaPlayerState> state;
        if (Player* p = reachable(name, error)) state = p->state;
        scheduler_->post([done, state, error] { done(state, error); });
    });
}

void SimMediaPlayers::setPosition(const std::string& name, double seconds, Done done) {
    enqueue({"setPosition", name, seconds}, [this, name, seconds, done = std::move(done)] {
        std::string error;
        if (Player* p = reachable(name, error)) {
            if (seconds < 0 || (p->state.length && seconds * 1e6 > *p->state.length)) {
                error = "Position out of range";
            } else {
                p->state.position = seconds * 1e6;
            }
        }
        scheduler_->post([done, error] { done(error); });
    });
}

void SimMediaPlayers::send(const std::string& name, MediaCommand command, Done done) {
    enqueue({"send", name, double(command)}, [this, name, command, done = std::move(done)] {
        std::string error;
        if (Player* p = reachable(name, error); p && command == MediaCommand::playPause) {
            p->state.playbackStatus = p->state.playbackStatus == "Playing" ? "Paused" : "Playing";
        }
        scheduler_->post([done, error] { done(error); });
    });
}

void SimMediaPlayers::setRate(const std::string& name, double rate,
                              std::function<void(std::optional<double>, const std::string& error)> done) {
    enqueue({"setRate", name, rate}, [this, name, rate, done = std::move(done)] {
        std::string error;
        std::optional<double> now;
        if (Player* p = reachable(name, error)) {
            // Like a real player, an unsupported rate is ignored rather than refused.
            if (rate >= p->minimumRate && rate <= p->maximumRate) p->state.rate = rate;
            now = p->state.rate;
        }
        scheduler_->post([done, now, error] { done(now, error); });
    });
}

} // namespace orvane::sim
