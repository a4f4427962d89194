#pragma once
// Cursor: the platform's pointer lock. Game code asks for a state; the app applies it to its
// window (SDL relative mouse mode for Locked, window grab for Confined) every frame.

namespace canopy {

enum class CursorLockMode {
    None,      // the pointer moves freely
    Locked,    // held at the centre of the window, reporting only movement
    Confined,  // kept inside the window
};

class Cursor {
public:
    [[nodiscard]] static CursorLockMode lockState();
    static void SetLockState(CursorLockMode mode);
    [[nodiscard]] static bool visible();
    static void SetVisible(bool visible);
};

}  // namespace canopy
