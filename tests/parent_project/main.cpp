// A user's program: it warns (an unused variable, a sign comparison), and it must still build.
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

int main() {
    int unused;
    canopy::Engine engine({.persistentDataPath = "parent-data"});
    canopy::SceneObject::Create("Probe");
    engine.Frame(1.0 / 60.0);
    unsigned frames = 1;
    int expected = 1;
    if (frames == expected) {
        std::puts("parent project ran a frame");
        return 0;
    }
    return 1;
}
