#pragma once
// Calls into user code (messages, contact handlers, tween callbacks) that must not take the frame
// down when they throw: the exception is reported like a content error and the caller goes on.

#include <exception>

#include "platform/core/log.h"
#include "platform/core/object.h"

namespace canopy {

// Logs "<what> threw: <reason>" when `f` throws; returns false then.
template <class F>
bool GuardedCall(const char* what, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Log::Error("{} threw: {}", what, e.what());
        return false;
    }
}

// Logs "<message> of '<name of who>' threw: <reason>" when `f` throws; returns false then.
template <class F>
bool GuardedCall(const char* message, const Object& who, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Log::Error("{} of '{}' threw: {}", message, who.name(), e.what());
        return false;
    }
}

}  // namespace canopy
