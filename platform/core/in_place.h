#pragma once
// InPlace<T, Size, Align>: a T built inside its owner, in storage of a fixed size, so that the
// owner's header needs only a declaration of T. Unlike a T made apart behind a pointer, reaching it
// costs no load: it sits at a fixed offset in the owner, as a member would.
//
// Its constructor and destructor are instantiated where the owner is built and destroyed, which is
// where T must be complete; a T that outgrows the storage stops the build there.

#include <cstddef>
#include <new>

namespace canopy::detail {

template <class T, std::size_t Size, std::size_t Align>
class InPlace {
public:
    InPlace() {
        static_assert(sizeof(T) <= Size,
                      "the type outgrew the storage its owner keeps for it: raise the size the owner's "
                      "header gives (the instantiation above names the type and the size)");
        static_assert(alignof(T) <= Align,
                      "the type needs a stricter alignment than the storage its owner keeps for it: "
                      "raise the alignment the owner's header gives");
        ::new (static_cast<void*>(storage_)) T();
    }
    ~InPlace() { get().~T(); }
    InPlace(const InPlace&) = delete;
    InPlace& operator=(const InPlace&) = delete;

    [[nodiscard]] T& get() noexcept { return *std::launder(reinterpret_cast<T*>(storage_)); }
    [[nodiscard]] const T& get() const noexcept {
        return *std::launder(reinterpret_cast<const T*>(storage_));
    }
    [[nodiscard]] T& operator*() noexcept { return get(); }
    [[nodiscard]] T* operator->() noexcept { return &get(); }

private:
    alignas(Align) std::byte storage_[Size];
};

}  // namespace canopy::detail
