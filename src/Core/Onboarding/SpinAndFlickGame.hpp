#pragma once

#include "Core/Ring/RingAction.hpp"
#include "Core/Ring/RingOutput.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvane {

// The rule book and score of Spin & Flick, the welcome flow's 45-second game: goals met in order by the outputs of
// a practice Ring. A plain value without a clock: every question that depends on time takes the time (monotonic
// seconds) as `at`.
class SpinAndFlickGame {
public:
    static constexpr double duration = 45;

    // One thing to do, with its payload.
    class Goal {
    public:
        // Run this Action.
        struct Fire {
            RingAction action;
            std::string title;
            friend bool operator==(const Fire&, const Fire&) = default;
        };
        // Rest on this Knob and choose one of its quick levels.
        struct Pick {
            std::string knob;
            std::string title;
            double value;
            friend bool operator==(const Pick&, const Pick&) = default;
        };
        // Dial this Knob to the value and click.
        struct Turn {
            std::string knob;
            std::string title;
            double value;
            std::string unit;
            friend bool operator==(const Turn&, const Turn&) = default;
        };
        using Value = std::variant<Fire, Pick, Turn>;

        static Goal fire(RingAction action, std::string title) { return Goal(Fire{std::move(action), std::move(title)}); }
        static Goal pick(std::string knob, std::string title, double value) {
            return Goal(Pick{std::move(knob), std::move(title), value});
        }
        static Goal turn(std::string knob, std::string title, double value, std::string unit) {
            return Goal(Turn{std::move(knob), std::move(title), value, std::move(unit)});
        }

        const Value& value() const { return value_; }
        // What the player is told to do.
        std::string instruction() const;
        // Whether this output meets the goal.
        bool isMetBy(const RingOutput& output) const;

        friend bool operator==(const Goal&, const Goal&) = default;

    private:
        template <class Case>
        explicit Goal(Case value) : value_(std::in_place_type<Case>, std::move(value)) {}
        Value value_;
    };

    // Dark Mode fired, Volume picked at 25, the Wind-Up Timer dialled to 20 min.
    static const std::vector<Goal>& standardGoals();

    explicit SpinAndFlickGame(std::vector<Goal> goals = standardGoals()) : goals_(std::move(goals)) {}

    // Begins a run, or a replay: nothing met, started now.
    void start(double at);
    // A run that was held still for `seconds` goes on with the time it had left: its start moves that much later.
    // Only a run under way moves; a finished or unstarted game stays as it is.
    void postpone(double seconds);
    // Scores one output against the current goal; true when it met it. A miss changes nothing.
    bool record(const RingOutput& output, double at);

    const std::vector<Goal>& goals() const { return goals_; }
    int completed() const { return completed_; }
    std::optional<double> startedAt() const { return startedAt_; }
    std::optional<double> finishedAt() const { return finishedAt_; }
    // The goal to meet now; none once all are met.
    const Goal* current() const;
    bool isWon() const { return completed_ == static_cast<int>(goals_.size()); }
    // Seconds left, never negative: the whole duration before a start, frozen once the last goal is met.
    double remaining(double at) const;
    bool isOver(double at) const;

    friend bool operator==(const SpinAndFlickGame&, const SpinAndFlickGame&) = default;

private:
    std::vector<Goal> goals_;
    int completed_ = 0;
    std::optional<double> startedAt_;
    std::optional<double> finishedAt_;
};

} // namespace orvane
