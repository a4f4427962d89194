#pragma once

#include <functional>
#include <string>

#include "platform/core/data_asset.h"
#include "platform/core/event.h"

namespace QuorvelTools::Core::DesignPatterns::Datastores {

/// A data asset that a store holds, with a stable id and a name.
///
/// Kinds of element derive through DataAssetOf so that their run-time copies keep their kind:
/// @code
///   class Skin : public canopy::DataAssetOf<Skin, Element> { ... };
/// @endcode
class Element : public canopy::DataAssetOf<Element> {
public:
    std::string guid;  ///< editor-set; a new element gets a fresh random id
    /// Editor-set: the element's name (see name()).
    std::string _name = "Unnamed";  // editor-set

    Element();
    /// A copy has the same id and name and starts uninitialized, with nobody waiting on it.
    Element(const Element& other);
    /// Copies id and name only, as the copy constructor does.
    Element& operator=(const Element& other);

    /// The id and the name.
    ///@{
    [[nodiscard]] const std::string& Guid() const { return guid; }
    [[nodiscard]] const std::string& Name() const { return _name; }
    ///@}
    /// The element's name is its `_name`, so the engine's object name and the element's are one.
    [[nodiscard]] const std::string& name() const override { return _name; }
    /// Renames the element: name() and Name() both change.
    void SetName(std::string name) override { _name = std::move(name); }
    /// Whether Initialize has run.
    [[nodiscard]] bool IsInitialized() const { return initialized; }

    /// Marks the element initialized and runs the callers waiting on it, in the order they came.
    virtual void Initialize();
    /// Runs `_OnInitialize` now if the element is initialized, otherwise once when it is.
    void AfterInitialization(std::function<void()> _OnInitialize);

protected:
    /// The field behind IsInitialized().
    bool initialized = false;
    canopy::Event<> OnInitialize;  ///< one-shot: emptied when it runs
};

}  // namespace QuorvelTools::Core::DesignPatterns::Datastores
