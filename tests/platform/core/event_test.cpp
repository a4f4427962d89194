#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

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
    g_freeCalls = 0;
    e.Add(&FreeListener);
    e.Add(&FreeListener);
    EXPECT_TRUE(e.Remove(&FreeListener));
    e.Invoke();
    EXPECT_EQ(g_freeCalls, 1) << "one of the two additions remains";
    EXPECT_FALSE(e.Remove(ListenerToken{}));
}

TEST(Events, RemoveByToken) {
    Event<> e;
    int n = 0;
    const ListenerToken t = e.Add([&] { ++n; });
    e.Add([&] { n += 10; });
    EXPECT_TRUE(e.Remove(t));
    e.Invoke();
    EXPECT_EQ(n, 10);
}

TEST(Events, ChangesDuringACallWaitForTheNextCall) {
    Event<> e;
    std::vector<std::string> calls;
    ListenerToken second;
    e.Add([&] {
        calls.push_back("first");
        e.Remove(second);
        e.Add([&] { calls.push_back("added"); });
    });
    second = e.Add([&] { calls.push_back("second"); });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"})) << "the snapshot still holds 'second'";
    calls.clear();
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(Events, OneShotListsAreTakenOutBeforeTheyRun) {
    Event<> once;
    int calls = 0;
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
    EXPECT_FALSE(e.Add(std::function<void(int)>{}));
    EXPECT_FALSE(e.Add(static_cast<Listener*>(nullptr), &Listener::OnValue));
    EXPECT_TRUE(e.Empty());
    EXPECT_NO_THROW(e.Invoke(1));
}

TEST(Events, ScopedConnectionsOutliveNeitherSide) {
    int n = 0;
    auto e = std::make_unique<Event<>>();
    {
        ScopedConnection c = e->Connect([&] { ++n; });
        e->Invoke();
    }
    e->Invoke();
    EXPECT_EQ(n, 1);

    ScopedConnection late = e->Connect([&] { ++n; });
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
    Object::Destroy(c.sceneObject());
    Frame();
    EXPECT_NO_THROW(e.Invoke());
}

}  // namespace
}  // namespace canopy::testing
