#include "platform/input/cursor.h"

namespace canopy {

namespace {
// Device state, like the screen: one per process, whichever engine runs.
struct CursorState {
    CursorLockMode lockState = CursorLockMode::None;
    bool visible = true;
};
CursorState& State() {
    static CursorState state;
    return state;
}
}  // namespace

CursorLockMode Cursor::lockState() {
    return State().lockState;
}
void Cursor::SetLockState(CursorLockMode mode) {
    State().lockState = mode;
}
bool Cursor::visible() {
    return State().visible;
}
void Cursor::SetVisible(bool visible) {
    State().visible = visible;
}

}  // namespace canopy
