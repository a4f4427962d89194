#include "platform/core/object.h"

#include <vector>

#include "platform/core/object_pool.h"

namespace canopy {
namespace {

// Process-wide, main thread only. Slot 0 is never used so a default handle never reads as live.
// A slot's generation changes when its object dies; `live` holds it while the object lives and 0
// otherwise, so that a liveness test is one comparison (Object::IsAlive, inline).
struct Registry {
    std::vector<std::uint32_t> generation{0};
    std::vector<std::uint32_t> live{0};
    std::vector<std::uint32_t> free;
    InstanceId nextId = 1;
};

// Never destroyed: Refs held by other static objects may still ask about liveness at exit.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

void* Object::operator new(std::size_t size) {
    return detail::PoolAllocate(size);
}

void Object::operator delete(void* block, std::size_t size) noexcept {
    detail::PoolFree(block, size);
}

Object::Object() {
    Register();
}

Object::Object(std::string name) : name_(std::move(name)) {
    Register();
}

Object::Object(const Object& other) : name_(other.name_) {
    Register();
}

Object& Object::operator=(const Object& other) {
    name_ = other.name_;
    return *this;
}

Object::~Object() {
    auto& reg = TheRegistry();
    const std::uint32_t index = handle_.slot;
    reg.live[index] = 0;
    std::uint32_t& generation = reg.generation[index];
    ++generation;
    if (generation == 0) {
        generation = 1;
    }
    reg.free.push_back(index);
}

void Object::Register() {
    auto& reg = TheRegistry();
    std::uint32_t index;
    if (!reg.free.empty()) {
        index = reg.free.back();
        reg.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(reg.generation.size());
        reg.generation.push_back(1);
        reg.live.push_back(0);
        liveGenerations_ = reg.live.data();
        liveSlotCount_ = static_cast<std::uint32_t>(reg.live.size());
    }
    std::uint32_t& generation = reg.generation[index];
    if (generation == 0) {
        generation = 1;
    }
    reg.live[index] = generation;
    handle_ = {index, generation};
    id_ = reg.nextId++;
}

void Object::Destroy(Object* object) {
    if (object) {
        object->RequestDestroy();
    }
}

void Object::DestroyImmediate(Object* object) {
    if (object) {
        object->DestroyNow();
    }
}

// Objects that are not owned by the engine (data assets held by value) have nothing to defer.
void Object::RequestDestroy() {}
void Object::DestroyNow() {}

}  // namespace canopy
