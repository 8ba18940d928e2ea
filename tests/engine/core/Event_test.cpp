/*
 * Checks the order in which an event calls its handlers, and what happens when a handler
 * subscribes, unsubscribes or raises while a raise is still running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"

using engine::Event;

namespace {
struct Listener {
    std::vector<std::string>* log;
    void OnHit(int v) { log->push_back("listener " + std::to_string(v)); }
};
}  // namespace

TEST(Event, RaisesInSubscriptionOrderAndNothingWithoutSubscribers) {
    Event<int> e;
    e.Raise(1);  // nothing to do
    std::vector<std::string> log;
    Listener l{&log};
    e.Subscribe([&](int v) { log.push_back("first " + std::to_string(v)); });
    e.Subscribe(&l, &Listener::OnHit);
    e.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first 2", "listener 2"}));
    // The pair of object and method is enough to find the subscription, so no id had to be kept.
    e.Unsubscribe(&l, &Listener::OnHit);
    e.Raise(3);
    EXPECT_EQ(log.back(), "first 3");
    EXPECT_EQ(e.SubscriberCount(), 1u);
}

TEST(Event, ChangesDuringARaiseAreSafe) {
    Event<> e;
    std::vector<std::string> log;
    // Declared ahead of the first handler, which captures it by reference and reads it only during
    // the raise, after it has been assigned below.
    engine::SubscriptionId second{};
    e.Subscribe([&] {
        log.push_back("a");
        e.Unsubscribe(second);  // removed before its turn: not called
        e.Subscribe([&] { log.push_back("late"); });  // waits for the next raise
    });
    second = e.Subscribe([&] { log.push_back("b"); });
    e.Subscribe([&] { log.push_back("c"); });
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    log.clear();
    // This raise subscribes one more "late" handler, which waits in turn, so the word appears once
    // and not twice.
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "late"}));
}

TEST(Event, HandlerRemovingItselfAndRaisingRecursively) {
    Event<int> e;
    std::vector<int> got;
    engine::SubscriptionId self{};
    self = e.Subscribe([&](int v) {
        got.push_back(v);
        e.Unsubscribe(self);
        if (v == 1) e.Raise(2);  // already gone: not called again
    });
    e.Raise(1);
    e.Raise(3);
    EXPECT_EQ(got, std::vector<int>{1});
}
