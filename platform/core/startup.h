#pragma once
// Start-up hooks: work that must happen once per engine before the first scene loads (creating
// auto-initialised singletons, loading singleton data assets). Classes register at their
// definition through a static initialiser; the engine runs the hooks, lowest order first and then
// in registration order, just before it builds its first scene, or when RunStartup() is called.

#include <string>

namespace canopy {

class Startup {
public:
    using Hook = void (*)();
    // Returns true so that it can initialise a static: `static const bool r = Startup::Register(...)`.
    static bool Register(std::string name, int order, Hook hook);
};

}  // namespace canopy
