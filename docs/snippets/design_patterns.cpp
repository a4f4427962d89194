// The design-pattern guide's first uses: an event on the bus, a singleton component.
#include <cstdio>

#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "quorvel_tools/core/design_patterns/event_bus.h"
#include "quorvel_tools/core/design_patterns/singleton.h"
#include "snippets.h"

// [event]
// An event is a type; its argument (at most one) is what listeners get.
class CoinCollected : public QuorvelTools::Core::DesignPatterns::EventBus::EventBusAction<int> {};
// [event]

// [singleton]
class Score : public QuorvelTools::Core::DesignPatterns::Singleton<Score> {
public:
    int points = 0;

private:
    CANOPY_SERIALIZABLE(Score);
};
CANOPY_REGISTER_TYPE(Score, "Docs.Score") {}
// [singleton]

int DesignPatternsFirstUse() {
    canopy::Engine engine({.persistentDataPath = "snippet-data"});
    using QuorvelTools::Core::DesignPatterns::EventBus;
    // [first use]
    canopy::SceneObject::Create("Score").AddComponent<Score>();
    auto token =
        EventBus::Get<CoinCollected>().AddListener([](int value) { Score::Instance()->points += value; });
    EventBus::Get<CoinCollected>().Invoke(5);
    EventBus::Get<CoinCollected>().RemoveListener(token);
    // [first use]
    std::printf("score: %d\n", Score::Instance()->points);
    return Score::Instance()->points == 5 ? 0 : 1;
}
