/*
 * Forwards application-wide settings and quit state to Engine::Current(), so apart from the
 * default path lookup, each call acts on whichever engine is current at that moment.
 */
#include "platform/core/application.h"

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/file_system.h"

namespace canopy {

// Refers to the engine's own string, so a later SetPersistentDataPath changes what a held
// reference reads.
const std::string& Application::persistentDataPath() {
    return Engine::Current().app().persistentDataPath;
}

void Application::SetPersistentDataPath(std::string path) {
    Engine::Current().app({}).persistentDataPath = std::move(path);
}

std::string Application::DefaultPersistentDataPath() {
    // An empty variable counts as unset; otherwise the path would lose its base directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return FileSystem::Join(xdg, "canopy");
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return FileSystem::Join(home, ".local/share/canopy");
    }
    // Relative, so it resolves against the working directory.
    return "canopy-data";
}

const std::string& Application::version() {
    return Engine::Current().app().version;
}

void Application::SetVersion(std::string version) {
    Engine::Current().app({}).version = std::move(version);
}

bool Application::isQuitting() {
    return Engine::Current().app().quitting;
}

void Application::Quit() {
    Engine::Current().Quit();
}

Event<>& Application::quitting() {
    return Engine::Current().app({}).quit;
}

}  // namespace canopy
