/*
 * Pins down how Event treats its listeners: the order of calls, the ways to remove one (by method,
 * free function, token or scoped connection), and what happens when the list changes while a call
 * is running. Listeners record into local vectors or counters, and the tests compare these after
 * Invoke or InvokeOnce. Several tests destroy an owner, a listener or the event itself in the
 * middle of a call, where a wrong order would touch freed memory. The last two run with an engine,
 * since their listeners are tied to scene objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

// Other stores the value negated, so a single list shows both which method ran and in what order:
// Invoke(3) on both gives {3, -3}.
struct Listener {
    void OnValue(int v) { seen.push_back(v); }
    void Other(int v) { seen.push_back(-v); }
    std::vector<int> seen;
};

TEST(Events, CallsInOrderAddedAndRemovesByIdentity) {
    Event<int> e;
    std::vector<std::string> calls;
    Listener a, b;
    e.Add([&](int) { calls.push_back("lambda"); });
    e.Add(&a, &Listener::OnValue);
    e.Add(&b, &Listener::OnValue);
    e.Add(&a, &Listener::Other);
    e.Invoke(3);
    EXPECT_EQ(calls, std::vector<std::string>{"lambda"});
    EXPECT_EQ(a.seen, (std::vector<int>{3, -3}));

    // A method listener is identified by object and method together, so neither b's OnValue nor
    // a's Other is touched.
    EXPECT_TRUE(e.Remove(&a, &Listener::OnValue));
    EXPECT_FALSE(e.Remove(&a, &Listener::OnValue)) << "removed once only";
    e.Invoke(4);
    EXPECT_EQ(a.seen, (std::vector<int>{3, -3, -4})) << "the other method of the same object stays";
    EXPECT_EQ(b.seen, (std::vector<int>{3, 4}));
}

int g_freeCalls = 0;
void FreeListener() {
    ++g_freeCalls;
}

TEST(Events, FreeFunctionsAreRemovedByThemselves) {
    Event<> e;
    // The counter is a global, because a plain function can capture nothing, and so it has to be
    // reset in case the test runs more than once.
    g_freeCalls = 0;
    e.Add(&FreeListener);
    e.Add(&FreeListener);
    // Takes away one addition per call, even though both hold the same function.
    EXPECT_TRUE(e.Remove(&FreeListener));
    e.Invoke();
    EXPECT_EQ(g_freeCalls, 1) << "one of the two additions remains";
    // A default token stands for no listener, and removing it reports false while one is still
    // registered.
    EXPECT_FALSE(e.Remove(ListenerToken{}));
}

TEST(Events, RemoveByToken) {
    Event<> e;
    int n = 0;
    const ListenerToken t = e.Add([&] { ++n; });
    // Adds 10 where the removed one adds 1, so the sum alone tells which of them ran.
    e.Add([&] { n += 10; });
    EXPECT_TRUE(e.Remove(t));
    e.Invoke();
    EXPECT_EQ(n, 10);
}

TEST(Events, AListenerAddedDuringACallWaitsAndOneRemovedIsNotCalled) {
    Event<> e;
    std::vector<std::string> calls;
    // Declared ahead of the first listener, which captures it by reference and reads it only when
    // invoked, after it has been assigned below.
    ListenerToken second;
    e.Add([&] {
        calls.push_back("first");
        e.Remove(second);
        // Runs on each Invoke. The second round therefore calls the "added" of the first round and
        // registers another, which again has to wait.
        e.Add([&] { calls.push_back("added"); });
    });
    second = e.Add([&] { calls.push_back("second"); });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"})) << "'second' was removed before its turn";
    calls.clear();
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(Events, AConnectionWhoseOwnerAnEarlierListenerDestroyedIsNotCalled) {
    // The owner's connection goes with it; the listener it held uses the owner's memory.
    struct Owner {
        std::vector<int> values{7};
        ScopedConnection connection;
    };
    Event<> e;
    auto owner = std::make_unique<Owner>();
    int seen = 0;
    // Destroys the owner while Invoke is still under way, with the owner's listener next in line.
    // That listener must be skipped: it would read the freed vector through a raw pointer.
    e.Add([&] { owner.reset(); });
    owner->connection = e.Connect([&seen, o = owner.get()] { seen += o->values.at(0); });
    e.Invoke();
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(e.count(), 1u);
}

TEST(Events, AListenerMayRemoveItselfOrDestroyTheEvent) {
    auto e = std::make_unique<Event<>>();
    std::vector<std::string> calls;
    ListenerToken self;
    // A string of 100 characters is too long to be kept inside the string object in common
    // libraries, so the capture owns heap memory, and freeing the callable too early would be
    // noticeable.
    self = e->Add([&, big = std::string(100, 'x')] {
        // Removes the running listener, then goes on to use its capture. The event therefore has
        // to keep the callable alive until it returns.
        e->Remove(self);
        calls.push_back(big.substr(0, 1));  // its captures are still there while it runs
    });
    e->Add([&] {
        calls.push_back("end");
        // The event is gone before Invoke has returned. Invoke must notice this without reading
        // the event again, and must not go on to the third listener.
        e.reset();
    });
    e->Add([&] { calls.push_back("after the end"); });
    e->Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"x", "end"}));
}

TEST(Events, RemovalKeepsTheOrderOfTheRest) {
    // Enough listeners that the holes are closed several times, removed in different orders.
    constexpr int kCount = 200;
    // The patterns remove 100, 100 and 199 of the 200 listeners. The lambdas capture nothing,
    // which lets them convert to function pointers; kCount can be used in them because it is
    // constexpr.
    const std::vector<std::pair<const char*, bool (*)(int)>> patterns = {
        {"oldest half", [](int i) { return i < kCount / 2; }},
        {"every other", [](int i) { return i % 2 == 0; }},
        {"all but the last", [](int i) { return i != kCount - 1; }},
    };
    for (const auto& [what, removed] : patterns) {
        SCOPED_TRACE(what);
        Event<> e;
        std::vector<int> calls;
        std::vector<ListenerToken> tokens;
        for (int i = 0; i < kCount; ++i) {
            tokens.push_back(e.Add([&calls, i] { calls.push_back(i); }));
        }
        std::vector<int> expected;
        for (int i = 0; i < kCount; ++i) {
            if (removed(i)) {
                EXPECT_TRUE(e.Remove(tokens[static_cast<std::size_t>(i)]));
            } else {
                expected.push_back(i);
            }
        }
        EXPECT_EQ(e.count(), expected.size());
        e.Invoke();
        EXPECT_EQ(calls, expected);
        // Goes over the whole list of tokens, including those already removed, so stale tokens
        // must do no harm. Results are not checked, as they differ from token to token.
        for (const ListenerToken t : tokens) {
            e.Remove(t);
        }
        EXPECT_TRUE(e.empty());
        // An event that has been emptied through many removals must still take, call and remove a
        // new listener.
        const ListenerToken late = e.Add([&calls] { calls.push_back(-1); });
        calls.clear();
        e.Invoke();
        EXPECT_EQ(calls, std::vector<int>{-1});
        EXPECT_TRUE(e.Remove(late));
    }
}

TEST(Events, MethodsAreRemovedMostRecentFirstAfterAnyRemovalByToken) {
    Event<int> e;
    Listener a;
    // Three equal additions, less one by token and one by method, leave a single call for
    // Invoke(1). The last removal by method then succeeds and the one after it finds nothing.
    const ListenerToken first = e.Add(&a, &Listener::OnValue);
    e.Add(&a, &Listener::OnValue);
    e.Add(&a, &Listener::OnValue);
    EXPECT_TRUE(e.Remove(first));
    EXPECT_TRUE(e.Remove(&a, &Listener::OnValue));
    e.Invoke(1);
    EXPECT_EQ(a.seen, std::vector<int>{1});
    EXPECT_TRUE(e.Remove(&a, &Listener::OnValue));
    EXPECT_FALSE(e.Remove(&a, &Listener::OnValue));
    EXPECT_TRUE(e.empty());
}

// A removal by method whose own removal closes the holes: the compaction drops the method's entry
// (only a stale id was left in it), which the removal must not touch afterwards. A soak of the
// game met this when the runner left a scene.
TEST(Events, ARemovalByMethodThatCompactsTheListenersLeavesTheEventWhole) {
    Event<int> e;
    Listener a;
    const ListenerToken stale = e.Add(&a, &Listener::OnValue);
    e.Add(&a, &Listener::OnValue);
    std::vector<ListenerToken> others;
    // Together with the two for a and the one for b this makes 18 listeners. The token removals
    // below take out 1 + 14 = 15, so the removal by method is the sixteenth, and one of these and
    // b's are left.
    for (int i = 0; i < 15; ++i) {
        others.push_back(e.Add([](int) {}));
    }
    Listener b;
    e.Add(&b, &Listener::OnValue);
    EXPECT_TRUE(e.Remove(stale));
    for (int i = 0; i < 14; ++i) {
        EXPECT_TRUE(e.Remove(others[static_cast<std::size_t>(i)]));
    }
    EXPECT_TRUE(e.Remove(&a, &Listener::OnValue));  // the sixteenth hole: the listeners are compacted
    EXPECT_FALSE(e.Remove(&a, &Listener::OnValue));
    // Calling the event after the compaction shows that the remaining entries are intact: b is
    // still reached and a is not.
    e.Invoke(3);
    EXPECT_TRUE(a.seen.empty());
    EXPECT_EQ(b.seen, std::vector<int>{3});
}

TEST(Events, AOneShotListenerRemovedByAnEarlierOneIsNotCalled) {
    Event<> once;
    std::vector<std::string> calls;
    ListenerToken second;
    once.Add([&] {
        calls.push_back("first");
        // The list is already being run by InvokeOnce at this point, and a removal must still
        // reach the listeners waiting in it.
        once.Remove(second);
    });
    second = once.Add([&] { calls.push_back("second"); });
    once.InvokeOnce();
    once.InvokeOnce();
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    EXPECT_TRUE(once.empty());
}

TEST(Events, OneShotListsAreTakenOutBeforeTheyRun) {
    Event<> once;
    int calls = 0;
    // The first round counts 1 and registers the inner listener, the second runs only that one,
    // giving 101, and the third finds nothing left to call.
    once.Add([&] {
        ++calls;
        once.Add([&] { calls += 100; });  // joins the next round
    });
    once.InvokeOnce();
    EXPECT_EQ(calls, 1);
    once.InvokeOnce();
    EXPECT_EQ(calls, 101);
    once.InvokeOnce();
    EXPECT_EQ(calls, 101);
}

TEST(Events, AbsentCallbacksAreSkipped) {
    Event<int> e;
    // Adding an empty function or a null object yields a token that tests false and registers
    // nothing, so Invoke has no empty callable to trip over.
    EXPECT_FALSE(e.Add(std::function<void(int)>{}));
    EXPECT_FALSE(e.Add(static_cast<Listener*>(nullptr), &Listener::OnValue));
    EXPECT_TRUE(e.empty());
    EXPECT_NO_THROW(e.Invoke(1));
}

TEST(Events, ScopedConnectionsOutliveNeitherSide) {
    int n = 0;
    auto e = std::make_unique<Event<>>();
    {
        // Disconnects at the end of the block, so the Invoke after it leaves n at 1.
        ScopedConnection c = e->Connect([&] { ++n; });
        e->Invoke();
    }
    e->Invoke();
    EXPECT_EQ(n, 1);

    ScopedConnection late = e->Connect([&] { ++n; });
    // The listeners move to the new event, and the old one is then destroyed. The connection has
    // to follow them: it must neither be cut by that destruction nor still point at the old event.
    Event<> moved = std::move(*e);
    e.reset();
    moved.Invoke();
    EXPECT_EQ(n, 2);
    late.Disconnect();
    moved.Invoke();
    EXPECT_EQ(n, 2) << "the connection follows a moved event";

    ScopedConnection orphan;
    {
        Event<> shortLived;
        // Here the event dies first, so the later Disconnect must find out that there is nothing
        // left to disconnect from.
        orphan = shortLived.Connect([&] { ++n; });
    }
    EXPECT_NO_THROW(orphan.Disconnect());
}

class EventsOnObjects : public EngineFixture {};

TEST_F(EventsOnObjects, DestroyedListenersAreNeverCalled) {
    struct Counter : Behaviour {
        void Hit() { ++hits; }
        int hits = 0;
    };
    Event<> e;
    auto& c = SceneObject::Create("c").AddComponent<Counter>();
    e.Add(&c, &Counter::Hit);
    e.Invoke();
    EXPECT_EQ(c.hits, 1);
    // Destroy is followed by a frame before the event is invoked again; the next test uses
    // DestroyImmediate and needs none. From here on c may no longer be read, so the test checks
    // only that nothing throws.
    Object::Destroy(c.sceneObject());
    Frame();
    EXPECT_NO_THROW(e.Invoke());
}

TEST_F(EventsOnObjects, ACallableTiedToAnObjectDiesWithIt) {
    struct Holder : Behaviour {
        std::vector<int> values{1};
    };
    Event<> e;
    auto& first = SceneObject::Create("first").AddComponent<Holder>();
    auto& second = SceneObject::Create("second").AddComponent<Holder>();
    int sum = 0;
    // The object passed first is the listener's owner. The lambda holds just a raw pointer to it,
    // so it may run only while the owner exists.
    e.Add(first, [&sum, h = &first] { sum += h->values.at(0); });
    // An earlier listener destroys the owner of a later one within the same call.
    const ListenerToken destroyer = e.Add([&] { Object::DestroyImmediate(&second.sceneObject()); });
    // Weighted by 100, so that a sum of 1 proves that only the first object's listener ran.
    e.Add(second, [&sum, h = &second] { sum += 100 * h->values.at(0); });
    e.Invoke();
    EXPECT_EQ(sum, 1);
    // Must go before the next Invoke: the lambda holds a reference to second, which no longer
    // exists.
    e.Remove(destroyer);
    Object::DestroyImmediate(&first.sceneObject());
    e.Invoke();
    EXPECT_EQ(sum, 1);
}

}  // namespace
}  // namespace canopy::testing
