#pragma once
// EventSystem: what the UI's pointer handling can tell the layers above. For now only the
// "is this pointer over a UI element" test; the UI installs the provider that answers it, and
// until one is installed the answer is no.
//
// The provider belongs to the running engine, so a UI torn down with its engine can never be
// asked; without an engine the answer is no as well.

#include <functional>

namespace canopy {

class EventSystem {
public:
    // The pointer id of the mouse; fingers use their finger id (0, 1, ...).
    static constexpr int kMousePointerId = -1;
    using PointerOverProvider = std::function<bool(int pointerId)>;

    // Whether pointer `pointerId` is over a UI element that receives pointer events.
    [[nodiscard]] static bool IsPointerOverGameObject(int pointerId = kMousePointerId);
    // Installs the answer for the current engine; an empty function removes it.
    static void SetPointerOverProvider(PointerOverProvider provider);
};

}  // namespace canopy
