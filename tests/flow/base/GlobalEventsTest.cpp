/*
 * Checks event channels that exist once per event type and a shared list in which a channel is
 * entered when it gains its first subscriber. Call hands an event to the subscribers of its own
 * type. Channels are shared by the whole program and outlast a test, so the tests use event types
 * of their own and unsubscribe what they subscribed.
 */
#include "flow/base/GlobalEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace global_events_test {

// Channel types of this file only, so other tests cannot have registered them.
struct RegisteredOnce {};
struct ScoreChanged {
    int score;
};
struct LevelNamed {
    std::string name;
};

// Counts entries by address. A result above 1 would mean that the same channel was registered
// twice.
long Registrations(GlobalEvents<>& channel) {
    const auto& all = GlobalEventsMaitenance::RegisteredEventSystems();
    return std::count(all.begin(), all.end(), &channel);
}

TEST(GlobalEvents, TheFirstSubscriberRegistersTheChannelOnce) {
    using Channel = GlobalEvents<RegisteredOnce>;
    auto& channel = Channel::EventSystemInstance();
    EXPECT_EQ(&channel, &Channel::EventSystemInstance());
    // Registration lasts until the list is emptied before the next test: 0 here.
    const long was = Registrations(channel);
    const auto before = GlobalEventsMaitenance::RegisteredEventSystems().size();

    Channel::Call({});  // nobody listens: nothing happens, nothing registers
    EXPECT_EQ(Registrations(channel), was);

    auto a = Channel::Happened.Subscribe([](RegisteredOnce) {});
    auto b = Channel::Happened.Subscribe([](RegisteredOnce) {});
    EXPECT_EQ(Registrations(channel), 1);
    Channel::Happened.Unsubscribe(a);
    Channel::Happened.Unsubscribe(b);
    EXPECT_FALSE(Channel::Happened.HasSubscribers());
    // Subscribing again to a channel with no subscribers registers again, which adds nothing.
    auto c = Channel::Happened.Subscribe([](RegisteredOnce) {});
    GlobalEventsMaitenance::RegisterNewEventSystem(channel);
    EXPECT_EQ(Registrations(channel), 1);
    // The list grows by 1 if the channel was absent at the start (was = 0) and keeps its size if
    // it was already there (was = 1).
    EXPECT_EQ(GlobalEventsMaitenance::RegisteredEventSystems().size(), before + 1 - was);
    Channel::Happened.Unsubscribe(c);
}

TEST(GlobalEvents, CallReachesTheSubscribersOfItsTypeOnly) {
    std::vector<std::string> got;
    auto names = GlobalEvents<LevelNamed>::Happened.Subscribe([&](LevelNamed e) { got.push_back("1:" + e.name); });
    auto names2 = GlobalEvents<LevelNamed>::Happened.Subscribe([&](LevelNamed e) { got.push_back("2:" + e.name); });
    auto scores = GlobalEvents<ScoreChanged>::Happened.Subscribe(
        [&](ScoreChanged e) { got.push_back("score:" + std::to_string(e.score)); });

    GlobalEvents<LevelNamed>::Call({"Candy"});
    EXPECT_EQ(got, (std::vector<std::string>{"1:Candy", "2:Candy"}));

    GlobalEvents<LevelNamed>::Happened.Unsubscribe(names);
    // SafeCall on the instance delivers like Call. With the first handler gone, only the second
    // adds an entry.
    GlobalEvents<LevelNamed>::EventSystemInstance().SafeCall({"Next"});
    GlobalEvents<ScoreChanged>::Call({3});
    EXPECT_EQ(got, (std::vector<std::string>{"1:Candy", "2:Candy", "2:Next", "score:3"}));

    // The handlers hold a reference to the local vector, so they must be removed before it goes
    // out of scope.
    GlobalEvents<LevelNamed>::Happened.Unsubscribe(names2);
    GlobalEvents<ScoreChanged>::Happened.Unsubscribe(scores);
}

}  // namespace global_events_test
