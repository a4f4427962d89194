#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "quorvel_tools/core/design_patterns/datastores/element_saveable.h"
#include "quorvel_tools/core/design_patterns/datastores/new_guid.h"
#include "quorvel_tools/core/design_patterns/datastores/store.h"
#include "quorvel_tools/core/design_patterns/datastores/store_save.h"

namespace QuorvelTools::Core::DesignPatterns::Datastores {

/// A store whose elements' states live in one save file, `<persistent data>/<saveName>.save`.
template <class T>
class StoreSaveable : public Store<T> {
    static_assert(std::is_base_of_v<ElementSaveable<>, T>, "a saveable store holds saveable elements");

public:
    std::string saveName = NewGuid();  ///< editor-set; names the store's file

    /// Reads the store's file (a missing or unreadable one leaves no states, with the save library's
    /// messages), hands the record to every element and initializes them in list order.
    void Initialize() override {
        storeSave = std::shared_ptr<StoreSave>(StoreSave::Create(saveName));
        storeSave->Load();
        for (const canopy::Ref<T>& element : this->elements) {
            if (T* e = element.Get()) {
                e->SetStoreSave(storeSave);
            }
        }
        Store<T>::Initialize();
    }

    /// Puts every element's state into the record, in list order, and writes the file whole.
    /// Throws std::logic_error before Initialize, std::system_error when the file cannot be written.
    virtual void Save() {
        if (!storeSave) {
            throw std::logic_error("[Save] The store \"" + saveName +
                                   "\" is saved before it was initialized");
        }
        for (const canopy::Ref<T>& element : this->elements) {
            if (T* e = element.Get()) {
                e->Save();
            }
        }
        storeSave->Save();
    }

    /// The record, once Initialize has made it.
    [[nodiscard]] const std::shared_ptr<StoreSave>& GetStoreSave() const { return storeSave; }

protected:
    StoreSaveable() = default;
    /// A copy has the same elements and file and starts uninitialized.
    StoreSaveable(const StoreSaveable& other) : Store<T>(other), saveName(other.saveName) {}
    StoreSaveable& operator=(const StoreSaveable&) = delete;

    std::shared_ptr<StoreSave> storeSave;  ///< run time
};

}  // namespace QuorvelTools::Core::DesignPatterns::Datastores
