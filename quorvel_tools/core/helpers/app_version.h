#pragma once

#include <functional>
#include <string>

#include "platform/core/event.h"
#include "quorvel_tools/core/design_patterns/singleton_auto_initialize.h"

namespace QuorvelTools::Core::Helpers {

/// Tells, once per application start, whether the installed version differs from the one that ran
/// last, and lets code react to an update with the previous and the current version text. The last
/// version is kept under the preference "AppVersion".
class AppVersion : public DesignPatterns::SingletonAutoInitialize<AppVersion> {
public:
    QUORVEL_SCRIPT_EXECUTION_ORDER(-1100)

    /// The preference that keeps the last version seen.
    static constexpr const char* kPreferenceKey = "AppVersion";
    /// The previous version read when none was kept: a first run counts as an update.
    static constexpr const char* kNoVersion = "0.0.0";

    /// Called with the previous and the current version text.
    using UpdateHandler = std::function<void(const std::string& previous, const std::string& current)>;

    /// Calls the handler at once when the versions have been compared and differ; otherwise keeps it
    /// for the comparison (which, once done, never calls it in this process).
    void WhenUpdated(UpdateHandler _whenUpdated);

    /// The comparison made at start-up: whether the versions differ, both version texts, and whether the
    /// comparison has been done.
    ///@{
    static inline bool hasBeenUpdated = false;
    static inline std::string previousVersion;
    static inline std::string currentVersion;
    static inline bool isInitialized = false;
    ///@}

protected:
    /// Engine hook: compares the kept version with the application's, calls the waiting handlers on a
    /// difference, and keeps the current one.
    void Awake() override;

private:
    canopy::Event<const std::string&, const std::string&> whenUpdated;
};

}  // namespace QuorvelTools::Core::Helpers
