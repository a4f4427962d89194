#pragma once
// Mesa's software driver keeps a few hundred bytes per context that it never frees, from code it
// compiles at run time; the leak checker cannot trace them back to anything of ours. Allocations
// made while the driver sets up, draws and tears down are left out of the leak check in the scope
// of a DriverAllocations; the renderer's own state is checked by the tests that run without a
// context.

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#endif

namespace canopy::testing {

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
using DriverAllocations = __lsan::ScopedDisabler;
#else
struct DriverAllocations {
    DriverAllocations() {}  // user-provided: a scope guard that does nothing is not "unused"
    ~DriverAllocations() {}
};
#endif

}  // namespace canopy::testing
