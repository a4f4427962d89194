/*
 * Exercises the process-wide event bus through three event classes, two without arguments and one
 * carrying an int. The tests that raise events let the listeners append words to g_calls and then
 * compare that log with the expected order. The fixture empties the log before a test and strips
 * listeners afterwards, because the objects returned by EventBus::Get outlast the test. The cases
 * go from object identity and call order to removal, empty handlers, changes made while a call is
 * running, exceptions and destroyed components.
 */
#include "quorvel_tools/core/design_patterns/event_bus.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::DesignPatterns {
namespace {

class OnFinish : public EventBus::EventBusAction<> {};
class OnOtherFinish : public EventBus::EventBusAction<> {};
class OnScore : public EventBus::EventBusAction<int> {};

std::vector<std::string> g_calls;

void First() {
    g_calls.push_back("first");
}
void Second() {
    g_calls.push_back("second");
}
void NeverAdded() {}
void Scored(int points) {
    g_calls.push_back("scored " + std::to_string(points));
}

class Listener : public canopy::Behaviour {
public:
    void Heard() { g_calls.push_back("listener"); }
};

class EventBusTest : public canopy::testing::EngineFixture {
protected:
    EventBusTest() { g_calls.clear(); }
    ~EventBusTest() override {
        // The bus lives for the whole process: leave no listener behind for other tests.
        EventBus::Get<OnFinish>().RemoveAllListener();
        // OnOtherFinish needs no line here because no test adds a listener to it; a test that
        // starts to must clear it too.
        EventBus::Get<OnScore>().RemoveAllListener();
    }
};

TEST_F(EventBusTest, OneObjectPerEventClass) {
    EXPECT_EQ(&EventBus::Get<OnFinish>(), &EventBus::Get<OnFinish>());
    // Pointers to two different event classes cannot be compared directly, so both are cast to
    // their common base first.
    EXPECT_NE(static_cast<Helpers::BaseEventBusAction*>(&EventBus::Get<OnFinish>()),
              static_cast<Helpers::BaseEventBusAction*>(&EventBus::Get<OnOtherFinish>()));

    EventBus::EventBusHub hub;  // a hub of its own holds objects of its own
    EXPECT_EQ(&hub.Get<OnFinish>(), &hub.Get<OnFinish>());
    EXPECT_NE(&hub.Get<OnFinish>(), &EventBus::Get<OnFinish>());
}

TEST_F(EventBusTest, ListenersRunInOrderAddedAndRemoveTheLastOccurrence) {
    auto& finish = EventBus::Get<OnFinish>();
    finish.Invoke();  // no listener: nothing happens
    EXPECT_TRUE(g_calls.empty());

    finish.AddListener(First);
    finish.AddListener(Second);
    finish.AddListener(First);
    finish.Invoke();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "second", "first"}));

    g_calls.clear();
    // Turns first, second, first into first, second. Dropping the earlier entry instead would
    // leave second, first and fail the check below.
    finish.RemoveListener(First);       // the later one
    finish.RemoveListener(NeverAdded);  // unknown: nothing changes
    finish.Invoke();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "second"}));

    g_calls.clear();
    finish.RemoveAllListener();
    finish.Invoke();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(EventBusTest, HandlerAddedTwiceAndRemovedOnceIsCalledOnce) {
    auto& finish = EventBus::Get<OnFinish>();
    canopy::SceneObject& host = canopy::SceneObject::Create("listener");
    Listener& listener = host.AddComponent<Listener>();
    finish.AddListener(&listener, &Listener::Heard);
    finish.AddListener(&listener, &Listener::Heard);
    finish.RemoveListener(&listener, &Listener::Heard);
    finish.Invoke();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"listener"}));
}

TEST_F(EventBusTest, EmptyHandlersAddNothing) {
    auto& finish = EventBus::Get<OnFinish>();
    // An empty function object, a null function pointer and a null object with a valid method are
    // all refused when added, which is why the count is checked and not just the calls.
    finish.AddListener(EventBus::EventBusAction<>::Handler{});
    finish.AddListener(static_cast<void (*)()>(nullptr));
    finish.AddListener(static_cast<Listener*>(nullptr), &Listener::Heard);
    EXPECT_EQ(finish.ListenerCount(), 0u);
}

TEST_F(EventBusTest, ChangesDuringInvokeTakeEffectNextTime) {
    auto& finish = EventBus::Get<OnFinish>();
    // Declared before the lambda because the lambda captures it by reference; it is read only
    // during Invoke, after the assignment has finished.
    canopy::ListenerToken self;
    self = finish.AddListener([&] {
        g_calls.push_back("self");
        finish.RemoveListener(self);
        finish.AddListener(Second);
    });
    finish.AddListener(First);
    // The running call still reaches First although its predecessor removed itself, and does not
    // yet reach the Second added meanwhile.
    finish.Invoke();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"self", "first"}));
    g_calls.clear();
    finish.Invoke();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(EventBusTest, AFailingListenerStopsTheRestAndReachesTheCaller) {
    auto& score = EventBus::Get<OnScore>();
    score.AddListener(Scored);
    score.AddListener([](int) { throw std::runtime_error("listener failed"); });
    score.AddListener(Scored);
    // Invoke lets the exception through: the first entry logs "scored 3", the second throws, and
    // the third never runs.
    EXPECT_THROW(score.Invoke(3), std::runtime_error);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"scored 3"}));
}

TEST_F(EventBusTest, ADestroyedListenerIsSkipped) {
    auto& finish = EventBus::Get<OnFinish>();
    canopy::SceneObject& host = canopy::SceneObject::Create("listener");
    finish.AddListener(&host.AddComponent<Listener>(), &Listener::Heard);
    finish.AddListener(First);
    // Destroys at once, so no frame is needed before Invoke meets the entry of a dead component.
    canopy::Object::DestroyImmediate(host);
    finish.Invoke();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first"}));
}

}  // namespace
}  // namespace QuorvelTools::Core::DesignPatterns
