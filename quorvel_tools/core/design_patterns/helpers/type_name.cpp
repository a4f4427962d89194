/*
 * Builds a dotted class name from a type's runtime name by demangling it, then rewriting the text.
 */
#include "quorvel_tools/core/design_patterns/helpers/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace QuorvelTools::Core::DesignPatterns::Helpers {

std::string FullClassName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string qualified = (status == 0 && demangled) ? demangled.get() : type.name();

    constexpr std::string_view kAnonymous = "(anonymous namespace)::";
    // Runs before the dots go in, because the marker itself ends in "::": "A::(anonymous
    // namespace)::B" becomes "A::B", then "A.B".
    for (auto at = qualified.find(kAnonymous); at != std::string::npos; at = qualified.find(kAnonymous)) {
        qualified.erase(at, kAnonymous.size());
    }
    std::string dotted;
    dotted.reserve(qualified.size());
    for (std::size_t i = 0; i < qualified.size(); ++i) {
        // Only a pair of colons becomes a dot; a single one is copied.
        if (qualified[i] == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':') {
            dotted.push_back('.');
            ++i;
        } else {
            dotted.push_back(qualified[i]);
        }
    }
    return dotted;
}

}  // namespace QuorvelTools::Core::DesignPatterns::Helpers
