/*
 * Compares the application's version with the one stored at an earlier start and reports a
 * difference to handlers. Those passed before Awake wait in the event; later ones run at once if
 * there was an update.
 */
#include "quorvel_tools/core/helpers/app_version.h"

#include "platform/core/application.h"
#include "platform/core/preferences.h"

namespace QuorvelTools::Core::Helpers {
namespace {

[[maybe_unused]] const bool kRegistered = DesignPatterns::SingletonAutoInitialize<>::Register<AppVersion>();

}  // namespace

void AppVersion::WhenUpdated(UpdateHandler _whenUpdated) {
    if (!_whenUpdated) {
        return;
    }
    if (isInitialized && hasBeenUpdated) {
        _whenUpdated(previousVersion, currentVersion);
        return;
    }
    whenUpdated.Add(std::move(_whenUpdated));
}

void AppVersion::Awake() {
    SingletonAutoInitialize::Awake();
    previousVersion = canopy::Preferences::GetString(kPreferenceKey, kNoVersion);
    currentVersion = canopy::Application::version();
    hasBeenUpdated = previousVersion != currentVersion;  // ordinal: any difference counts
    // Set before the handlers run, so that a WhenUpdated call made inside one is answered at once
    // rather than queued and cleared.
    isInitialized = true;
    if (hasBeenUpdated) {
        whenUpdated.InvokeOnce(previousVersion, currentVersion);
    }
    whenUpdated.Clear();
    // Not flushed here: the store persists on its own schedule.
    canopy::Preferences::SetString(kPreferenceKey, currentVersion);
}

}  // namespace QuorvelTools::Core::Helpers
