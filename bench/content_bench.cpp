// BM_InstantiateTemplate watches the cost of copying a 200-object template with 400 components
// (the size of a level piece) and what the copy allocates. allocs_per_instantiation counts the
// allocations of one instantiation; allocs_by_hand counts those of building the same tree
// directly with SceneObject::Create and AddComponent. The two should match: instantiation
// allocates only what the copies own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/alloc_counter.h"
#include "platform/content/content.h"
#include "platform/content/type_registry.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace {

// The four fields cover what a copy has to handle: two plain values, a reference to another
// component and a reference to a scene object.
class BenchPart final : public canopy::Behaviour {
public:
    float speed = 0.0f;
    canopy::Vector3 offset;
    canopy::Ref<BenchPart> peer;
    canopy::Ref<canopy::SceneObject> target;
    CANOPY_SERIALIZABLE(BenchPart);
};

// The names here must match what Node writes: "BenchPart" is its "type" value, and the four field
// names are the keys it uses under "fields".
CANOPY_REGISTER_TYPE(BenchPart, "BenchPart") {
    type.Field("speed", &BenchPart::speed)
        .Field("offset", &BenchPart::offset)
        .Field("peer", &BenchPart::peer)
        .Field("target", &BenchPart::target);
}

constexpr int kGroups = 19;
constexpr int kPerGroup = 10;  // 1 root + 19 groups + 190 leaves = 200 objects

// Each object carries two parts: one points at the other, one at the root.
canopy::Json Node(int id, const std::string& name) {
    // A node uses up three consecutive ids, its own and one for each part, so callers must step by
    // 3. Node(4, ...) makes object 4 with parts 5 and 6: part 5's peer refers to 6, and part 6's
    // target refers to 1, the id WriteTemplate gives the root.
    canopy::Json parts = canopy::Json::array();
    parts.push_back({{"id", id + 1},
                     {"type", "BenchPart"},
                     {"fields", {{"speed", 2.0}, {"offset", {0, 1, 0}}, {"peer", {{"ref", id + 2}}}}}});
    parts.push_back({{"id", id + 2}, {"type", "BenchPart"}, {"fields", {{"target", {{"ref", 1}}}}}});
    return {{"id", id}, {"name", name}, {"transform", {{"localPosition", {1, 0, 0}}}}, {"components", parts}};
}

// Ids run on without gaps in depth-first order: the root takes 1 to 3, the first group starts at
// 4, its leaves at 7, 10 and so on to 34, and the second group at 37. The result is the bare file
// name, not a path, because the caller has made dir the content root.
std::string WriteTemplate(const std::string& dir) {
    int id = 1;
    canopy::Json root = Node(id, "Piece");
    id += 3;
    canopy::Json groups = canopy::Json::array();
    for (int g = 0; g < kGroups; ++g) {
        canopy::Json group = Node(id, "Group");
        id += 3;
        canopy::Json leaves = canopy::Json::array();
        for (int l = 0; l < kPerGroup; ++l) {
            leaves.push_back(Node(id, "Leaf"));
            id += 3;
        }
        group["children"] = leaves;
        groups.push_back(group);
    }
    root["children"] = groups;
    canopy::FileSystem::EnsureDirectory(dir);
    (void)canopy::FileSystem::WriteFileAtomic(dir + "/piece.json", canopy::Json{{"root", root}}.dump());
    return "piece.json";
}

// Mirrors the tree that Node and WriteTemplate describe, with the same names, position, part
// values and references. A change to one must be made to the other, or the two allocation counts
// no longer compare like with like.
void BuildByHand(canopy::Transform* parent) {
    auto node = [](const char* name, canopy::Transform* at,
                   canopy::SceneObject* root) -> canopy::SceneObject& {
        canopy::SceneObject& o = canopy::SceneObject::Create(name, at);
        o.transform().SetLocalPosition({1, 0, 0});
        auto& a = o.AddComponent<BenchPart>();
        auto& b = o.AddComponent<BenchPart>();
        a.speed = 2.0f;
        a.offset = {0, 1, 0};
        a.peer = canopy::Ref<BenchPart>(&b);
        // Only the first node gets a null root, and it then targets itself, just as reference 1
        // does in the template's root.
        b.target = canopy::Ref<canopy::SceneObject>(root ? root : &o);
        return o;
    };
    // Declared before the first object and alive until the function returns, so the whole tree is
    // built inside one batch.
    canopy::Engine::ActivationBatch batch(canopy::Engine::Current());
    canopy::SceneObject& root = node("Piece", parent, nullptr);
    for (int g = 0; g < kGroups; ++g) {
        canopy::SceneObject& group = node("Group", &root.transform(), &root);
        for (int l = 0; l < kPerGroup; ++l) {
            node("Leaf", &group.transform(), &root);
        }
    }
}

// The tree built by hand is counted once, while instantiation is averaged over the iterations.
// Both happen after the warm-up and under the same Level object.
void BM_InstantiateTemplate(benchmark::State& state) {
    canopy::Log::SetConsoleEnabled(false);
    // The process id in the name keeps benchmark processes running side by side out of each
    // other's files.
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("canopy-bench-content-" + std::to_string(::getpid())))
            .string();
    canopy::Engine engine;
    canopy::Content::SetRoot(dir);
    canopy::SceneTemplate* piece = canopy::Content::LoadTemplate(WriteTemplate(dir));
    if (!piece) {
        state.SkipWithError("the template did not load");
        return;
    }
    canopy::SceneObject& level = canopy::SceneObject::Create("Level");
    // Warm up: scratch lists and engine queues reach their working size.
    for (int i = 0; i < 3; ++i) {
        canopy::Object::DestroyImmediate(&piece->Instantiate(&level.transform()));
        engine.Frame(1.0 / 60.0);
    }
    std::uint64_t byHand = 0;
    {
        const std::uint64_t before = canopy::bench::AllocationCount();
        BuildByHand(&level.transform());
        byHand = canopy::bench::AllocationCount() - before;
        // BuildByHand returns nothing, so its root is taken as Level's last child. The warm-up
        // copies have been destroyed by then.
        canopy::Object::DestroyImmediate(level.children().back().get());
        engine.Frame(1.0 / 60.0);
    }

    std::uint64_t allocations = 0;
    std::uint64_t copies = 0;
    for (auto _ : state) {
        const std::uint64_t before = canopy::bench::AllocationCount();
        canopy::SceneObject& copy = piece->Instantiate(&level.transform());
        // The counter knows nothing of the benchmark's paused timer, so the difference is taken
        // right here, before the teardown and the frame can add to it.
        allocations += canopy::bench::AllocationCount() - before;
        ++copies;
        state.PauseTiming();
        canopy::Object::DestroyImmediate(&copy);
        engine.Frame(1.0 / 60.0);
        state.ResumeTiming();
    }
    state.counters["allocs_per_instantiation"] =
        copies ? static_cast<double>(allocations) / static_cast<double>(copies) : 0.0;
    state.counters["allocs_by_hand"] = static_cast<double>(byHand);
    // With an error code passed in, a failed removal is ignored instead of throwing out of the
    // benchmark.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
