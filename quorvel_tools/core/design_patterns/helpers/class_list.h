#pragma once

#include <algorithm>
#include <typeindex>
#include <utility>
#include <vector>

namespace QuorvelTools::Core::DesignPatterns::Helpers {

/// The classes that joined a start-up routine, each once, in the order they joined. Entry is a
/// record with a `type` (std::type_index) member.
template <class Entry>
class ClassList {
public:
    /// A class that is already listed keeps its first entry.
    void Add(Entry entry) {
        const bool known = std::any_of(entries_.begin(), entries_.end(),
                                       [&](const Entry& e) { return e.type == entry.type; });
        if (!known) {
            entries_.push_back(std::move(entry));
        }
    }
    /// Takes the class out of the list, if it is there.
    void Remove(std::type_index type) {
        std::erase_if(entries_, [&](const Entry& e) { return e.type == type; });
    }
    /// The listed classes in the order they joined.
    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace QuorvelTools::Core::DesignPatterns::Helpers
