#include "platform/content/object_copier.h"

#include <algorithm>
#include <memory>

#include "platform/content/handle_key.h"
#include "platform/content/type_registry.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace canopy {
namespace {

// Sorted source-handle to copy pairs, searched by binary search; the vector is reused between
// instantiations so that a steady stream of copies allocates only what the copies own.
class SortedRemap final : public RemapTable {
public:
    using Pair = std::pair<std::uint64_t, Object*>;
    SortedRemap(const Pair* begin, const Pair* end) : begin_(begin), end_(end) {}
    [[nodiscard]] Object* Find(ObjectHandle original) const override {
        const std::uint64_t key = HandleKey(original);
        const Pair* it =
            std::lower_bound(begin_, end_, key, [](const Pair& p, std::uint64_t k) { return p.first < k; });
        return it != end_ && it->first == key ? it->second : nullptr;
    }

private:
    const Pair* begin_;
    const Pair* end_;
};
}  // namespace

SceneObject& ObjectCopier::Copy(const SceneObject& original, Transform* parent) {
    Engine::ActivationBatch batch(Engine::Current());
    const std::size_t pairsStart = pairs_.size();
    const std::size_t copiedStart = copied_.size();
    // The scratch lists go back to their size however this ends (a type's setter may throw).
    struct Trim {
        ObjectCopier& copier;
        std::size_t pairs;
        std::size_t copied;
        ~Trim() {
            copier.pairs_.resize(pairs);
            copier.copied_.resize(copied);
        }
    } trim{*this, pairsStart, copiedStart};
    SceneObject& root = CopyObject(original, parent);
    // A copy made while copying (by a type's own copy step) works on its own slice of the lists.
    std::sort(pairs_.begin() + static_cast<std::ptrdiff_t>(pairsStart), pairs_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const SortedRemap table(pairs_.data() + pairsStart, pairs_.data() + pairs_.size());
    for (std::size_t i = copiedStart; i < copied_.size(); ++i) {
        if (Component* c = copied_[i].first.Get()) {
            copied_[i].second->RemapFields(*c, table);
        }
    }
    return root;
}

// Depth first, parents before children, without recursion: a tree built in code may be deeper
// than the stack.
SceneObject& ObjectCopier::CopyObject(const SceneObject& original, Transform* parent) {
    const std::size_t stackStart = copyStack_.size();
    struct Trim {
        std::vector<CopyStep>& stack;
        std::size_t size;
        ~Trim() { stack.resize(size); }
    } trim{copyStack_, stackStart};
    copyStack_.push_back({&original, parent});
    SceneObject* root = nullptr;
    while (copyStack_.size() > stackStart) {
        const CopyStep step = copyStack_.back();
        copyStack_.pop_back();
        // Counted before the copy exists: a copy placed under its own original is not walked.
        const std::size_t childCount = step.original->children().size();
        SceneObject& o = CopyOne(*step.original, step.parent);
        if (!root) {
            root = &o;
        }
        // Read again: the copy may have joined this list and moved it.
        const auto children = step.original->children();
        for (std::size_t i = childCount; i-- > 0;) {
            copyStack_.push_back({children[i].get(), &o.transform()});
        }
    }
    return *root;
}

SceneObject& ObjectCopier::CopyOne(const SceneObject& original, Transform* parent) {
    SceneObject& o = SceneObject::Create(original.name(), parent, original.rectTransform() != nullptr);
    if (!original.activeSelf()) {
        o.SetActive(false);
    }
    o.SetLayer(original.layer());
    o.SetTag(original.tag());
    if (const TypeInfo* placement = TypeRegistry::FindFor(original.transform())) {
        placement->CopyFields(o.transform(), original.transform());
    }
    pairs_.emplace_back(HandleKey(original.Handle()), &o);
    pairs_.emplace_back(HandleKey(original.transform().Handle()), &o.transform());
    const auto& components = original.components();
    for (std::size_t i = 1, n = components.size(); i < n; ++i) {
        const Component& c = *components[i];
        Component* copy = CopyComponent(c, o);
        if (copy) {
            pairs_.emplace_back(HandleKey(c.Handle()), copy);
            copied_.emplace_back(Ref<Component>(copy), TypeRegistry::FindFor(c));
        }
    }
    return o;
}

Component* ObjectCopier::CopyComponent(const Component& original, SceneObject& destination) {
    const TypeInfo* type = TypeRegistry::FindFor(original);
    if (!type || !type->create || dynamic_cast<const Transform*>(&original)) {
        Log::Warning("Content: cannot copy a component of '{}': its type is not registered", original.name());
        return nullptr;
    }
    std::unique_ptr<Object> made = type->Copy(original);
    auto component = std::unique_ptr<Component>(static_cast<Component*>(made.release()));
    if (const auto* b = dynamic_cast<const Behaviour*>(&original)) {
        static_cast<Behaviour*>(component.get())->SetEnabled(b->enabled());
    }
    return &destination.AddComponent(std::move(component));
}

}  // namespace canopy
