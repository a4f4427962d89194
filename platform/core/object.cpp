#include "platform/core/object.h"

#include <vector>

#include "platform/core/object_pool.h"

namespace canopy {
namespace {

struct Slot {
    std::uint32_t generation = 0;
    bool live = false;
};

// Process-wide, main thread only. Slot 0 is never used so a default handle never reads as live.
struct Registry {
    std::vector<Slot> slots{Slot{}};
    std::vector<std::uint32_t> free;
    InstanceId nextId = 1;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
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
    Slot& slot = reg.slots[handle_.slot];
    slot.live = false;
    ++slot.generation;
    if (slot.generation == 0) {
        slot.generation = 1;
    }
    reg.free.push_back(handle_.slot);
}

void Object::Register() {
    auto& reg = TheRegistry();
    std::uint32_t index;
    if (!reg.free.empty()) {
        index = reg.free.back();
        reg.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(reg.slots.size());
        reg.slots.push_back(Slot{1, false});
    }
    Slot& slot = reg.slots[index];
    if (slot.generation == 0) {
        slot.generation = 1;
    }
    slot.live = true;
    handle_ = {index, slot.generation};
    id_ = reg.nextId++;
}

bool Object::IsAlive(ObjectHandle handle) noexcept {
    const auto& reg = TheRegistry();
    if (handle.generation == 0 || handle.slot >= reg.slots.size()) {
        return false;
    }
    const Slot& slot = reg.slots[handle.slot];
    return slot.live && slot.generation == handle.generation;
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
