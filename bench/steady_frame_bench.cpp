// BM_SteadyFrame watches the cost of one frame shaped like the game's: a runner body moving over
// 300 static boxes and through 30 trigger volumes (contacts delivered every step), 200 spinning
// pickups, 100 running tweens, 100 frame routines, and 300 static objects that do nothing per
// frame. A steady frame makes no heap allocation: allocs_per_frame must stay 0.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"

namespace {

constexpr float kForever = 1.0e9f;
constexpr float kTrackEnd = 95.0f;

// A pickup turning about its vertical axis.
class Spinner final : public canopy::Behaviour {
public:
    void Update() override {
        angle_ += 90.0f * canopy::Time::deltaTime();
        transform().SetLocalEulerAngles({0.0f, angle_, 0.0f});
    }

private:
    float angle_ = 0.0f;
};

// Blinks a flag on a timer, as the game's warning lights do.
canopy::Routine Blink(bool& on) {
    for (;;) {
        on = !on;
        co_await canopy::Seconds{0.25f};
        co_await canopy::NextFrame{};
    }
}

class Blinker final : public canopy::Behaviour {
public:
    void Start() override { StartRoutine(Blink(on_)); }

private:
    bool on_ = false;
};

// The runner: keeps its speed along the track, starts over at the end, counts what it meets.
class Runner final : public canopy::Behaviour {
public:
    void FixedUpdate() override {
        auto& body = *GetComponent<canopy::Rigidbody>();
        if (transform().position().z > kTrackEnd) {
            body.SetPosition({0.0f, 0.9f, 0.0f});
        }
        const canopy::Vector3 v = body.velocity();
        body.SetVelocity({0.0f, v.y, 8.0f});
    }
    void OnTriggerEnter(canopy::Collider&) override { ++enters; }
    void OnCollisionStay(const canopy::Collision&) override { ++stays; }
    int enters = 0;
    int stays = 0;
};

void BM_SteadyFrame(benchmark::State& state) {
    canopy::Log::SetConsoleEnabled(false);
    canopy::Engine engine;
    for (int i = 0; i < 300; ++i) {
        canopy::SceneObject& o = canopy::SceneObject::Create("Ground");
        o.transform().SetPosition({static_cast<float>(i % 3) - 1.0f, -0.5f, static_cast<float>(i / 3)});
        o.AddComponent<canopy::BoxCollider>();
    }
    for (int i = 0; i < 30; ++i) {
        canopy::SceneObject& o = canopy::SceneObject::Create("Zone");
        o.transform().SetPosition({0.0f, 1.0f, 2.0f + 3.0f * static_cast<float>(i)});
        auto& box = o.AddComponent<canopy::BoxCollider>();
        box.SetSize({3.0f, 2.0f, 0.5f});
        box.SetIsTrigger(true);
    }
    for (int i = 0; i < 200; ++i) {
        canopy::SceneObject& o = canopy::SceneObject::Create("Pickup");
        o.transform().SetPosition({2.0f, 1.0f, static_cast<float>(i) * 0.5f});
        o.AddComponent<Spinner>();
    }
    for (int i = 0; i < 100; ++i) {
        canopy::SceneObject& o = canopy::SceneObject::Create("Light");
        o.AddComponent<Blinker>();
        canopy::Tweens::Scale(o.transform(), 2.0f, kForever);
    }
    for (int i = 0; i < 300; ++i) {
        canopy::SceneObject::Create("Scenery").transform().SetPosition({-3.0f, 0.0f, static_cast<float>(i)});
    }
    canopy::SceneObject& runner = canopy::SceneObject::Create("Runner");
    runner.transform().SetPosition({0.0f, 0.9f, 0.0f});
    auto& capsule = runner.AddComponent<canopy::CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(1.8f);
    runner.AddComponent<canopy::Rigidbody>().SetConstraints(canopy::RigidbodyConstraints::FreezeRotation);
    auto& counter = runner.AddComponent<Runner>();
    // Warm up over a whole lap: starts delivered, lists settled, every pair and buffer seen.
    for (int i = 0; i < 900; ++i) {
        engine.Frame(1.0 / 60.0);
    }
    canopy::bench::RunFramesCountingAllocations(state, [&](std::uint64_t) { engine.Frame(1.0 / 60.0); });
    state.counters["trigger_enters"] = counter.enters;
    state.counters["collision_stays"] = counter.stays;
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
