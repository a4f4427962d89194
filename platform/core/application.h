#pragma once
// Facts about the running application.

#include <string>

#include "platform/core/event.h"

namespace canopy {

class Application {
public:
    // Where saves and preferences live. Set from --data-dir; otherwise $XDG_DATA_HOME/canopy or
    // ~/.local/share/canopy.
    [[nodiscard]] static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    [[nodiscard]] static std::string DefaultPersistentDataPath();
    [[nodiscard]] static const std::string& version();
    static void SetVersion(std::string version);
    [[nodiscard]] static bool isQuitting();
    // Begins quitting: OnApplicationQuit on live components, then the quit listeners.
    static void Quit();
    [[nodiscard]] static Event<>& quitting();
};

}  // namespace canopy
