#pragma once
// Identity and liveness for everything the engine owns.
//
// Every Object takes a slot in one process-wide table; the slot's generation changes when the object
// dies, so a Ref (ref.h) can tell a live target from a dead one without touching freed memory. The
// rejected alternatives were shared_ptr/weak_ptr (ownership webs, an allocation per object) and a
// map from id to pointer (a hash lookup on every dereference).
//
// Names in the engine (platform/, namespace canopy), one rule for every class. A property, a value
// read without arguments and without doing work, is a member function named in lower camel case, as
// the platform's own properties are (`name()`, `tag()`, `transform()`, `isTrigger()`,
// `contactCount()`); a writable one adds `SetFoo(v)`. A property that tells whether something is so
// reads as a question: `isStartupDone()`, `isShuttingDown()`, except where the platform gives the
// property its own name (`activeSelf()`, `enabled()`, `useGravity()`). Operations (they take
// arguments, do work, search, or are hooks a class overrides) are in upper camel case:
// `GetComponent`, `Raycast`, `ExecutionOrder()`, `Clone()`; so are the operations the engine gives
// under the names of the libraries it stands in for (a tween's `Duration()` and `IsPlaying()`) and
// the virtual-camera brain's and blend's properties, which keep the camera system's own names
// (`IsBlending()`, `ActiveVirtualCamera()`). Given names of the tool library and the game stay as
// given (an element's `Name`).

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

namespace canopy {

using InstanceId = std::int32_t;

// The address of a liveness slot: valid while the slot's generation still matches.
struct ObjectHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0 never names a live object
    friend bool operator==(ObjectHandle, ObjectHandle) = default;
};

class Object {
public:
    Object();
    explicit Object(std::string name);
    // A copy is a new object: new identity, same name. Data assets rely on this for run-time copies.
    Object(const Object& other);
    Object& operator=(const Object& other);
    virtual ~Object();

    // Scene objects and components are made and freed by the thousand: they come from the engine's
    // pool (object_pool.h). Over-aligned kinds go to the global allocator.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* block, std::size_t size) noexcept;
    static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(block, align);
    }
    static void operator delete(void*, void*) noexcept {}

    [[nodiscard]] InstanceId GetInstanceID() const noexcept { return id_; }
    [[nodiscard]] ObjectHandle Handle() const noexcept { return handle_; }
    [[nodiscard]] virtual const std::string& name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }

    // True while the object has not been destroyed (a pending Destroy still counts as alive).
    // Inline: every Ref dereference asks, many times a frame.
    [[nodiscard]] static bool IsAlive(ObjectHandle handle) noexcept {
        return handle.slot < liveSlotCount_ && handle.generation != 0 &&
               liveGenerations_[handle.slot] == handle.generation;
    }

    // Deferred destruction: the object stays alive and reachable until the end of the frame.
    // Implemented by the engine for scene objects and components; data assets are owned by value.
    static void Destroy(Object* object);
    static void Destroy(Object& object) { Destroy(&object); }
    static void DestroyImmediate(Object* object);
    static void DestroyImmediate(Object& object) { DestroyImmediate(&object); }

protected:
    // Hooks for the engine's deferred and immediate destruction of owned kinds.
    virtual void RequestDestroy();
    virtual void DestroyNow();

private:
    void Register();

    // The slot table's live generations, one a slot (0 while the slot holds no live object), kept
    // by object.cpp as the table grows; main thread only, as the table is.
    static inline const std::uint32_t* liveGenerations_ = nullptr;
    static inline std::uint32_t liveSlotCount_ = 0;

    std::string name_;
    InstanceId id_ = 0;
    ObjectHandle handle_{};
};

}  // namespace canopy
