// Costs that must stay flat per object as a scene grows: each benchmark runs at 1k, 10k and 100k
// objects and reports ns_per_object; the 100k figure should be at most twice the 1k figure.
//
// BM_DestroyScene destroys every root of a scene (front to back, the order a level's pieces go)
// whose objects carry a child, a behaviour running a routine, and a static collider; its
// ns_per_object_in_step is the part spent in the physics step that takes the colliders out.
// BM_SceneReload reloads a scene of such objects (every restart of a run does it), from the third
// reload on: the memory it needs is then held (the first reload's growth is a one-off per run).
// The *_WithoutColliders variants build the same scenes without the static colliders: the figures
// of the engine alone, apart from Bullet's broadphase (whose tree costs grow with its size).
// BM_ManyContacts steps a world of N bodies, each resting inside its own trigger volume, so that
// every step keeps N touching pairs.
// BM_StepAmongStillColliders steps a world of one falling body among N static colliders: a step
// must cost what the body costs, whatever the number of colliders that never move.
// BM_MemoryBaseline is the yardstick for the others: no engine, only this machine's memory. It
// touches every cache line of N separately allocated 1 KiB blocks (about what a piece above
// weighs), in the order they were made. At 1k the blocks sit in cache; at 100k they do not, and a
// flat per-object algorithm is bounded below by this figure's growth.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bench/perf_gate.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace {

using Clock = std::chrono::steady_clock;

canopy::Routine Idle() {
    for (;;) {
        co_await canopy::NextFrame{};
    }
}

class Piece final : public canopy::Behaviour {
public:
    void Start() override { StartRoutine(Idle()); }
};

class Touches final : public canopy::Behaviour {
public:
    void OnTriggerStay(canopy::Collider&) override { ++stays; }
    std::int64_t stays = 0;
};

canopy::Vector3 GridPosition(int i) {
    return {static_cast<float>(i % 316) * 3.0f, 0.0f, static_cast<float>(i / 316) * 3.0f};
}

// One root of a level: a child, a behaviour with a routine, a static collider (unless not wanted).
void BuildPiece(int i, bool collider = true) {
    canopy::SceneObject& root = canopy::SceneObject::Create("Piece");
    root.transform().SetPosition(GridPosition(i));
    root.AddComponent<Piece>();
    if (collider) {
        root.AddComponent<canopy::BoxCollider>();
    }
    canopy::SceneObject::Create("Detail", &root.transform());
}

void SetPerObject(benchmark::State& state, double totalNs, std::int64_t objects,
                  const char* counter = "ns_per_object") {
    const double n = static_cast<double>(state.iterations()) * static_cast<double>(objects);
    state.counters[counter] = n > 0 ? totalNs / n : 0.0;
}

template <bool kColliders>
void DestroyScene(benchmark::State& state) {
    canopy::Log::SetConsoleEnabled(false);
    const int count = static_cast<int>(state.range(0));
    canopy::Engine engine;
    double totalNs = 0;
    double stepNs = 0;
    std::vector<canopy::Ref<canopy::SceneObject>> roots;
    roots.reserve(static_cast<std::size_t>(count));
    for (auto _ : state) {
        roots.clear();
        for (int i = 0; i < count; ++i) {
            BuildPiece(i, kColliders);
        }
        for (const auto& r : canopy::SceneManager::GetActiveScene().roots()) {
            roots.emplace_back(r.get());
        }
        for (int i = 0; i < 4; ++i) {
            engine.Frame(0.02);  // started, routines running, physics past its first steps
        }
        std::optional<canopy::bench::PerfGate> gate;
        gate.emplace();
        const auto start = Clock::now();
        for (const auto& r : roots) {
            canopy::Object::Destroy(r.Get());
        }
        engine.Frame(1.0 / 60.0);
        const auto stepStart = Clock::now();
        engine.Frame(0.02);  // its physics step takes the static colliders out of Bullet
        const auto end = Clock::now();
        gate.reset();
        const double ns = std::chrono::duration<double, std::nano>(end - start).count();
        state.SetIterationTime(ns * 1e-9);
        totalNs += ns;
        stepNs += std::chrono::duration<double, std::nano>(end - stepStart).count();
    }
    SetPerObject(state, totalNs, count);
    // The part of it that the physics step's leave takes (none without colliders).
    SetPerObject(state, stepNs, count, "ns_per_object_in_step");
}
void BM_DestroyScene(benchmark::State& state) {
    DestroyScene<true>(state);
}
void BM_DestroyScene_WithoutColliders(benchmark::State& state) {
    DestroyScene<false>(state);
}
BENCHMARK(BM_DestroyScene)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestroyScene_WithoutColliders)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

template <bool kColliders>
void SceneReload(benchmark::State& state) {
    canopy::Log::SetConsoleEnabled(false);
    const int count = static_cast<int>(state.range(0));
    canopy::Engine engine;
    canopy::SceneManager::SetBuildList({{"Level", "", [count](canopy::Scene&) {
                                             for (int i = 0; i < count; ++i) {
                                                 BuildPiece(i, kColliders);
                                             }
                                             return true;
                                         }}});
    // The first load, then two reloads untimed: a reload builds the new scene before the old one
    // goes, so the first one grows the memory held to two scenes' worth, which every later reload
    // (each restart of a run) reuses.
    for (int i = 0; i < 3; ++i) {
        canopy::SceneManager::LoadScene(0);
        engine.Frame(1.0 / 60.0);
        engine.Frame(1.0 / 60.0);
    }
    double totalNs = 0;
    for (auto _ : state) {
        const canopy::bench::PerfGate gate;
        const auto start = Clock::now();
        canopy::SceneManager::LoadScene(0);
        engine.Frame(1.0 / 60.0);  // unload the old scene, build and wake the new one
        engine.Frame(1.0 / 60.0);  // its Start and first routine steps
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        state.SetIterationTime(ns * 1e-9);
        totalNs += ns;
    }
    SetPerObject(state, totalNs, count);
}
void BM_SceneReload(benchmark::State& state) {
    SceneReload<true>(state);
}
void BM_SceneReload_WithoutColliders(benchmark::State& state) {
    SceneReload<false>(state);
}
BENCHMARK(BM_SceneReload)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneReload_WithoutColliders)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ManyContacts(benchmark::State& state) {
    canopy::Log::SetConsoleEnabled(false);
    const int count = static_cast<int>(state.range(0));
    canopy::Engine engine;
    Touches* probe = nullptr;
    for (int i = 0; i < count; ++i) {
        canopy::SceneObject& zone = canopy::SceneObject::Create("Zone");
        zone.transform().SetPosition(GridPosition(i));
        auto& box = zone.AddComponent<canopy::BoxCollider>();
        box.SetSize({2.0f, 2.0f, 2.0f});
        box.SetIsTrigger(true);
        canopy::SceneObject& ball = canopy::SceneObject::Create("Ball");
        ball.transform().SetPosition(GridPosition(i));
        ball.AddComponent<canopy::SphereCollider>().SetRadius(0.25f);
        auto& body = ball.AddComponent<canopy::Rigidbody>();
        body.SetUseGravity(false);
        if (i == 0) {
            probe = &ball.AddComponent<Touches>();
        }
    }
    canopy::PhysicsWorld& world = canopy::PhysicsWorld::Current();
    engine.Frame(1.0 / 60.0);
    for (int i = 0; i < 3; ++i) {
        world.OnPhysicsStep(0.02f);  // pairs entered, buffers at their working size
    }
    double totalNs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        world.OnPhysicsStep(0.02f);
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        state.SetIterationTime(ns * 1e-9);
        totalNs += ns;
    }
    SetPerObject(state, totalNs, count);
    state.counters["stays_of_first"] = static_cast<double>(probe ? probe->stays : 0);
}
BENCHMARK(BM_ManyContacts)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_StepAmongStillColliders(benchmark::State& state) {
    canopy::Log::SetConsoleEnabled(false);
    const int count = static_cast<int>(state.range(0));
    canopy::Engine engine;
    for (int i = 0; i < count; ++i) {
        canopy::SceneObject& o = canopy::SceneObject::Create("Still");
        o.transform().SetPosition(GridPosition(i));
        o.AddComponent<canopy::BoxCollider>();
    }
    canopy::SceneObject& ball = canopy::SceneObject::Create("Ball");
    ball.transform().SetPosition({1.5f, 3.0f, 1.5f});
    ball.AddComponent<canopy::SphereCollider>();
    ball.AddComponent<canopy::Rigidbody>();
    engine.Frame(1.0 / 60.0);
    canopy::PhysicsWorld& world = canopy::PhysicsWorld::Current();
    for (int i = 0; i < 3; ++i) {
        world.OnPhysicsStep(0.02f);
    }
    for (auto _ : state) {
        world.OnPhysicsStep(0.02f);
    }
}
BENCHMARK(BM_StepAmongStillColliders)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_MemoryBaseline(benchmark::State& state) {
    constexpr std::size_t kBlock = 1024;
    constexpr std::size_t kLine = 64;
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<std::unique_ptr<std::uint64_t[]>> blocks;
    blocks.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        blocks.push_back(std::make_unique<std::uint64_t[]>(kBlock / sizeof(std::uint64_t)));
    }
    std::uint64_t sum = 0;
    double totalNs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const auto& b : blocks) {
            for (std::size_t at = 0; at < kBlock / sizeof(std::uint64_t);
                 at += kLine / sizeof(std::uint64_t)) {
                sum += b[at];
                b[at] = sum;
            }
        }
        benchmark::DoNotOptimize(sum);
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        state.SetIterationTime(ns * 1e-9);
        totalNs += ns;
    }
    SetPerObject(state, totalNs, static_cast<std::int64_t>(count));
}
BENCHMARK(BM_MemoryBaseline)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime();

}  // namespace
