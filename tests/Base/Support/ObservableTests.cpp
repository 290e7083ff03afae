/*
 * Checks change notification: Observable calls its observers when set brings a different value,
 * and Signal calls its slots on each emit. Both hand out a Connection whose lifetime is that of
 * the subscription, so the tests hold on to it, and move, drop or disconnect it at chosen moments.
 */
#include "Base/Support/Observable.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orvane {
namespace {

TEST(Observable, NotifiesOnlyOnRealChanges) {
    Observable<std::string> name("Everyday");
    std::vector<std::string> seen;
    auto connection = name.observe([&](const std::string& v) { seen.push_back(v); });
    EXPECT_FALSE(name.set("Everyday"));
    EXPECT_TRUE(name.set("Work"));
    EXPECT_FALSE(name.set("Work"));
    EXPECT_TRUE(name.set("Everyday"));
    EXPECT_EQ(seen, (std::vector<std::string>{"Work", "Everyday"}));
    EXPECT_EQ(name.get(), "Everyday");
}

TEST(Observable, ConnectionEndsObservationWhenDestroyedOrMoved) {
    Observable<int> value(0);
    int calls = 0;
    {
        auto connection = value.observe([&](int) { ++calls; });
        value.set(1);
        // The subscription moves with the object, so set(2) is still heard; moved then dies at the
        // brace and set(3) is not, which leaves 2 calls.
        Connection moved = std::move(connection);
        value.set(2);
    }
    value.set(3);
    EXPECT_EQ(calls, 2);
}

TEST(Observable, ConnectionOutlivingTheObservableIsHarmless) {
    // Declared outside the block so that it is still connected when the Observable is destroyed.
    Connection connection;
    {
        Observable<int> value(0);
        connection = value.observe([](int) {});
    }
    connection.disconnect();
    EXPECT_FALSE(connection.isConnected());
}

TEST(Signal, SlotsMayDisconnectThemselvesAndOthersWhileBeingCalled) {
    Signal<int> signal;
    std::vector<std::string> calls;
    // Declared ahead of the first slot, which captures it by reference, and filled in later.
    // During emit(1) that slot drops second before its turn and then itself, yet third is still
    // reached; emit(2) finds third alone.
    Connection second;
    Connection first = signal.connect([&](int) {
        calls.push_back("first");
        second.disconnect();
        first.disconnect();
    });
    second = signal.connect([&](int) { calls.push_back("second"); });
    Connection third = signal.connect([&](int) { calls.push_back("third"); });
    signal.emit(1);
    signal.emit(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "third"}));
}

TEST(Signal, WeakCallbackDoesNothingOnceTheOwnerIsGone) {
    struct Owner {
        int hits = 0;
    };
    auto owner = std::make_shared<Owner>();
    Signal<int> signal;
    auto connection = signal.connect(weakCallback(owner, [](Owner& o, int n) { o.hits += n; }));
    signal.emit(2);
    EXPECT_EQ(owner->hits, 2);
    std::weak_ptr<Owner> weak = owner;
    owner.reset();
    EXPECT_TRUE(weak.expired()); // the stored callback did not keep it alive
    signal.emit(5);
}

} // namespace
} // namespace orvane
