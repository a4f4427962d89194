#pragma once

#include <type_traits>
#include <vector>

#include "platform/core/data_asset.h"
#include "platform/core/ref.h"
#include "quorvel_tools/core/design_patterns/datastores/element.h"

namespace QuorvelTools::Core::DesignPatterns::Datastores {

template <class T = void>
class Store;

/// The member-less base of every store, so that code can hold a store of any kind.
template <>
class Store<void> : public canopy::DataAsset {
protected:
    Store() = default;
    /// Copying is for the asset system, which duplicates stores.
    ///@{
    Store(const Store&) = default;
    Store& operator=(const Store&) = default;
    ///@}
};

/// Editor-made lists of elements, looked up by id or by name.
///
/// Store<> is the member-less base of every store; Store<T> holds elements of kind T. Kinds of
/// store derive through DataAssetOf so that their run-time copies keep their kind:
/// @code
///   class SkinStore : public canopy::DataAssetOf<SkinStore, StoreSaveable<Skin>> {};
/// @endcode
template <class T>
class Store : public Store<void> {
    static_assert(std::is_base_of_v<Element, T>, "a store holds elements");

public:
    /// Editor-set. The store refers to its elements; it does not own them (they are assets too).
    /// An empty or destroyed entry is skipped by every operation.
    std::vector<canopy::Ref<T>> elements;

    /// The element list (see elements).
    ///@{
    [[nodiscard]] std::vector<canopy::Ref<T>>& Elements() { return elements; }
    [[nodiscard]] const std::vector<canopy::Ref<T>>& Elements() const { return elements; }
    ///@}

    /// The first element with this id (exact comparison), or nullptr.
    [[nodiscard]] T* GetElementByGuid(const std::string& _guid) const {
        for (const canopy::Ref<T>& element : elements) {
            if (T* e = element.Get(); e && e->Guid() == _guid) {
                return e;
            }
        }
        return nullptr;
    }

    /// The first element with this name (exact comparison), or nullptr.
    [[nodiscard]] T* GetElementByName(const std::string& _name) const {
        for (const canopy::Ref<T>& element : elements) {
            if (T* e = element.Get(); e && e->Name() == _name) {
                return e;
            }
        }
        return nullptr;
    }

    /// Initializes every element, in list order.
    virtual void Initialize() {
        for (const canopy::Ref<T>& element : elements) {
            if (T* e = element.Get()) {
                e->Initialize();
            }
        }
    }

protected:
    Store() = default;
    /// Copying is for the asset system, which duplicates stores.
    ///@{
    Store(const Store&) = default;
    Store& operator=(const Store&) = default;
    ///@}
};

}  // namespace QuorvelTools::Core::DesignPatterns::Datastores
