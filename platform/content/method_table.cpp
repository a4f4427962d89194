/*
 * Keeps one list of named calls for the whole process, each with a predicate telling which objects
 * it fits.
 */
#include <string>
#include <utility>
#include <vector>

#include "platform/content/type_registry.h"

namespace canopy {
namespace {

struct MethodEntry {
    std::string name;
    MethodTable::Matches matches;
    MethodTable::Call call;
};

// Filled by static initialisers, so it is created on first use.
std::vector<MethodEntry>& Methods() {
    static std::vector<MethodEntry> methods;
    return methods;
}

}  // namespace

bool MethodTable::Add(std::string name, Matches matches, Call call) {
    Methods().push_back({std::move(name), std::move(matches), std::move(call)});
    return true;
}

// The first entry added that fits both name and target wins, so unrelated types can share a name.
// The pointer leads into the vector, so a later Add may invalidate it.
const MethodTable::Call* MethodTable::Find(const Object& target, std::string_view name) {
    for (const MethodEntry& e : Methods()) {
        if (e.name == name && e.matches(target)) {
            return &e.call;
        }
    }
    return nullptr;
}

}  // namespace canopy
