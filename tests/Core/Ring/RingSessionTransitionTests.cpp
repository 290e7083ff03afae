/*
 * Checks a full table of transitions: every event in `rows` is sent once to every live state in
 * `starts`. Each start opens the Ring and brings the session into its state, the row sends its
 * event, and the summary is compared with the row's entry for that start. `cells` crosses the two
 * tables into test parameters, so each pair runs as a separate test with its own fixture. A change
 * in the session's behaviour should show up as the exact cells that differ.
 */
#include "Core/Ring/RingSessionFixture.hpp"

#include <functional>
#include <array>
#include <cctype>
#include <cmath>

namespace orvane::test {
namespace {

using Event = RingSession::Event;

// Each start leaves the pointer 100 points out on `degrees` (the hub start at the anchor) at time 0.
struct Start {
    const char* name;
    double degrees;
    // Runs right after the Ring opens, so it counts on time 0 and a pointer at the anchor.
    std::function<void(RingSessionFixture&)> reach;
    // The summary once `reach` is done, checked before the event is sent so that a broken start is
    // not mistaken for a broken transition.
    const char* expected;
};

// Position matters: entry i belongs to column i of every row's `expected`. Adding, removing or
// moving a start means changing the array size of 6 and every row with it.
const Start starts[] = {
    {"hub", 0, [](RingSessionFixture&) {}, "selecting -"},
    {"action slot", 0, [](RingSessionFixture& f) { f.moveTo(0, 100); }, "selecting 0"},
    {"open fan", 90,
     [](RingSessionFixture& f) {
         // 90 degrees is the group in slot 2. The click opens it, and "2/-" reads as path 2 with
         // no child focused.
         f.moveTo(90, 100);
         f.send(Event::click());
     },
     "selecting 2/-"},
    {"Knob preview", 45, [](RingSessionFixture& f) { f.moveTo(45, 100); }, "preview 1"},
    {"unpinned turn", 45,
     [](RingSessionFixture& f) {
         f.moveTo(45, 100);
         // The tick lands exactly on the dwell deadline, which engages the Knob without pinning
         // it.
         f.tickAt(0.18);
     },
     "turning 1 = 40"},
    {"pinned turn", 45,
     [](RingSessionFixture& f) {
         f.moveTo(45, 100);
         f.send(Event::click());
     },
     "turning 1 = 40 pinned"},
};

// One event and the outcome it must have in each start.
struct Row {
    const char* event;
    // Takes the start as well because one row moves along the line the pointer is already on and
    // needs its angle.
    std::function<void(RingSessionFixture&, const Start&)> send;
    // One expectation per start, in the order of `starts`.
    std::array<const char*, 6> expected;
};

// Some cells are easy to misread. Number 1 takes the child "c0" while the fan is open and slot 0
// otherwise, and turns ignore it. Number 5 names the empty slot 4 and cancels, but does nothing in
// a fan of four. A move to 50 is inside the hub, yet from the hub start it focuses slot 0, because
// no earlier focus was lost to set the latch. Wheel 2 adds two steps, while the spin only engages.
const Row rows[] = {
    {"move into the dead zone", [](RingSessionFixture& f, const Start&) { f.moveTo(0, 10); },
     {"selecting -", "selecting - latched", "selecting - latched", "selecting - latched", "selecting - latched",
      "selecting - latched"}},
    {"move to 50 on the same line", [](RingSessionFixture& f, const Start& s) { f.moveTo(s.degrees, 50); },
     {"selecting 0", "selecting - latched", "selecting - latched", "selecting - latched", "selecting - latched",
      "selecting - latched"}},
    {"move onto slot 4", [](RingSessionFixture& f, const Start&) { f.moveTo(180, 100); },
     {"selecting 4", "selecting 4", "selecting 4", "selecting 4", "selecting 4", "turning 1 = 40 pinned"}},
    {"move to NaN",
     [](RingSessionFixture& f, const Start&) { f.send(Event::move(std::nan(""), 0)); },
     {"cancelled", "cancelled", "cancelled", "cancelled", "cancelled", "cancelled"}},
    {"wheel 2", [](RingSessionFixture& f, const Start&) { f.send(Event::wheel(2)); },
     {"turning - = 30 pinned", "selecting 0", "selecting 2/-", "turning 1 = 50 pinned", "turning 1 = 50 pinned",
      "turning 1 = 50 pinned"}},
    {"spin 0.3 rad", [](RingSessionFixture& f, const Start&) { f.send(Event::spin(0.3)); },
     {"turning - = 20 pinned", "selecting 0", "selecting 2/-", "turning 1 = 40 pinned", "turning 1 = 40 pinned",
      "turning 1 = 40 pinned"}},
    {"detents 1", [](RingSessionFixture& f, const Start&) { f.send(Event::detents(1)); },
     {"selecting -", "selecting 0", "selecting 2/-", "preview 1", "turning 1 = 45 pinned", "turning 1 = 45 pinned"}},
    {"number 1", [](RingSessionFixture& f, const Start&) { f.send(Event::number(1)); },
     {"action a0", "action a0", "action c0", "action a0", "turning 1 = 40", "turning 1 = 40 pinned"}},
    {"number 5", [](RingSessionFixture& f, const Start&) { f.send(Event::number(5)); },
     {"cancelled", "cancelled", "selecting 2/-", "cancelled", "turning 1 = 40", "turning 1 = 40 pinned"}},
    {"tick before any deadline", [](RingSessionFixture& f, const Start&) { f.send(Event::tick()); },
     {"selecting -", "selecting 0", "selecting 2/-", "preview 1", "turning 1 = 40", "turning 1 = 40 pinned"}},
    {"click", [](RingSessionFixture& f, const Start&) { f.send(Event::click()); },
     {"cancelled", "action a0", "selecting 2/-", "turning 1 = 40 pinned", "turning 1 = 40 pinned",
      "turning 1 = 40 pinned"}},
    {"release", [](RingSessionFixture& f, const Start&) { f.send(Event::release()); },
     {"cancelled", "action a0", "cancelled", "cancelled", "cancelled", "knobCommitted volume 40"}},
    {"escape", [](RingSessionFixture& f, const Start&) { f.send(Event::escape()); },
     {"cancelled", "cancelled", "selecting -", "cancelled", "selecting -", "selecting -"}},
    {"press", [](RingSessionFixture& f, const Start&) { f.send(Event::press()); },
     {"knobPressed dimmer", "selecting 0", "selecting 2/-", "knobPressed volume", "knobPressed volume",
      "knobPressed volume"}},
    {"next Ring", [](RingSessionFixture& f, const Start&) { f.send(Event::nextRing()); },
     {"selecting -", "selecting 0", "selecting 2/-", "preview 1", "turning 1 = 40", "turning 1 = 40 pinned"}},
    {"cancel", [](RingSessionFixture& f, const Start&) { f.send(Event::cancel()); },
     {"cancelled", "cancelled", "cancelled", "cancelled", "cancelled", "cancelled"}},
};

// Holds a pointer into `rows`, which lives as long as the program, and an index that picks both
// the start and the expected column.
struct Cell {
    const Row* row;
    std::size_t start;
};

std::vector<Cell> cells() {
    std::vector<Cell> all;
    // The reference matters: with a copy of each row, the stored address would dangle after the
    // iteration. 16 rows by 6 starts give 96 cells.
    for (const Row& row : rows)
        for (std::size_t start = 0; start < std::size(starts); ++start) all.push_back({&row, start});
    return all;
}

class Transitions : public RingSessionFixture, public ::testing::WithParamInterface<Cell> {};

TEST_P(Transitions, EveryLiveStateAnswersEveryEvent) {
    const Cell& cell = GetParam();
    const Start& start = starts[cell.start];
    // Both Knobs are pressable here, so the press row shows a press going through on the centre
    // Knob and on slot 1, rather than being ignored.
    session.setPressableKnobIDs({"dimmer", "volume"});
    open();
    start.reach(*this);
    // An assertion, so the event is not sent from the wrong state.
    ASSERT_EQ(summary(), start.expected) << start.name;
    cell.row->send(*this, start);
    EXPECT_EQ(summary(), cell.row->expected[cell.start]) << cell.row->event << " in " << start.name;
}

INSTANTIATE_TEST_SUITE_P(RingSession, Transitions, ::testing::ValuesIn(cells()),
                         [](const ::testing::TestParamInfo<Cell>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs each to be unique. "wheel 2 in Knob preview"
                             // becomes "wheel_2_in_Knob_preview", so two labels must not differ in
                             // punctuation alone.
                             std::string name = std::string(info.param.row->event) + " in " +
                                                starts[info.param.start].name;
                             // The cast is needed because `isalnum` is undefined for negative
                             // values, which a plain `char` can hold.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace
} // namespace orvane::test
