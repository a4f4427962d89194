#pragma once
// Ref<T>: a non-owning handle that knows whether its target is still alive.

#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <stdexcept>

#include "platform/core/object.h"

namespace canopy {

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* target) noexcept : ptr_(target), handle_(target ? Base(target)->Handle() : ObjectHandle{}) {}
    Ref(T& target) noexcept : Ref(&target) {}
    template <class U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other)
    noexcept : ptr_(other.GetUnchecked()), handle_(other.Handle()) {}

    // The target, or nullptr once it has been destroyed.
    [[nodiscard]] T* Get() const noexcept { return Object::IsAlive(handle_) ? ptr_ : nullptr; }
    [[nodiscard]] bool IsAlive() const noexcept { return ptr_ && Object::IsAlive(handle_); }
    explicit operator bool() const noexcept { return IsAlive(); }

    // Dereferencing a dead Ref is a programmer error, reported rather than undefined.
    T* operator->() const { return &**this; }
    T& operator*() const {
        if (!IsAlive()) {
            throw std::logic_error("Ref: the object has been destroyed or was never set");
        }
        return *ptr_;
    }

    void Reset() noexcept { *this = Ref(); }

    template <class U>
    [[nodiscard]] Ref<U> As() const noexcept {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    // Identity comparison: two Refs are equal when they name the same object (or are both empty).
    template <class U>
    bool operator==(const Ref<U>& other) const noexcept {
        return handle_ == other.Handle();
    }
    bool operator==(std::nullptr_t) const noexcept { return !IsAlive(); }
    bool operator==(const T* other) const noexcept { return Get() == other && (other || !IsAlive()); }

    [[nodiscard]] T* GetUnchecked() const noexcept { return ptr_; }
    [[nodiscard]] ObjectHandle Handle() const noexcept { return handle_; }

private:
    static const Object* Base(const T* target) noexcept { return static_cast<const Object*>(target); }

    T* ptr_ = nullptr;
    ObjectHandle handle_{};
};

// True when the reference is set and its target has not been destroyed.
template <class T>
[[nodiscard]] bool IsAlive(const Ref<T>& ref) noexcept {
    return ref.IsAlive();
}

}  // namespace canopy

template <class T>
struct std::hash<canopy::Ref<T>> {
    std::size_t operator()(const canopy::Ref<T>& ref) const noexcept {
        const auto h = ref.Handle();
        return std::hash<std::uint64_t>{}((std::uint64_t{h.slot} << 32) | h.generation);
    }
};
