#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "platform/core/log.h"
#include "quorvel_tools/core/design_patterns/datastores/element.h"
#include "quorvel_tools/core/design_patterns/datastores/store_save.h"
#include "quorvel_tools/core/save/save_fields.h"
#include "quorvel_tools/core/save/serialization_manager.h"

namespace QuorvelTools::Core::DesignPatterns::Datastores {

template <class T = void>
class ElementSaveable;

/// The part every saveable element shares, whatever the kind of its state: the store's record.
template <>
class ElementSaveable<void> : public Element {
public:
    /// The base of every element's state record; it adds nothing to the record's text.
    struct ElementSave {};

    /// The record shared by the store and its elements (shared, so neither can outlive the other's
    /// use of it).
    ///@{
    void SetStoreSave(std::shared_ptr<StoreSave> _storeSave) { storeSave = std::move(_storeSave); }
    [[nodiscard]] const std::shared_ptr<StoreSave>& GetStoreSave() const { return storeSave; }
    ///@}

    /// Puts this element's current state into the record; nothing at this level.
    virtual void Save() {}

protected:
    ElementSaveable() = default;
    /// Copying is for the asset system, which duplicates elements.
    ///@{
    ElementSaveable(const ElementSaveable&) = default;
    ElementSaveable& operator=(const ElementSaveable&) = default;
    ///@}

    /// The record shared with the store; empty until the store hands it over.
    std::shared_ptr<StoreSave> storeSave;
};

/// Elements whose run-time state is kept in their store's save file.
///
/// ElementSaveable<> is the base every saveable element shares (the store gives it the record);
/// ElementSaveable<T> names the state record T and turns it into and out of the record's text:
///
/// @code
///   struct SkinSave : ElementSaveable<>::ElementSave {
///       bool owned = false;
///       static constexpr auto SaveFields() { return std::tuple{Save::Field("owned", &SkinSave::owned)}; }
///   };
///   class Skin : public canopy::DataAssetOf<Skin, ElementSaveable<SkinSave>> {
///       void FromElementSave(const SkinSave* save) override { owned = save && save->owned; }
///       SkinSave ToElementSave() override { return SkinSave{.owned = owned}; }
///   };
/// @endcode
template <class T>
class ElementSaveable : public ElementSaveable<void> {
    static_assert(std::is_base_of_v<ElementSaveable<>::ElementSave, T>,
                  "a state record derives from ElementSave");
    static_assert(Save::FieldDescribed<T>, "a state record lists its fields in a static SaveFields()");
    static_assert(std::is_default_constructible_v<T>, "a state record is made before it is read");

public:
    /// Applies the state stored for this element's id (or nothing, when none is stored), then marks
    /// the element initialized. A stored text that is not a valid T is reported and treated as no
    /// state, so one damaged entry does not keep the store's other elements from starting.
    void Initialize() override {
        const std::string text = storeSave ? storeSave->GetData(guid) : std::string();
        if (text.empty()) {
            FromElementSave(nullptr);
        } else if (std::unique_ptr<T> state = Parse(text)) {
            FromElementSave(state.get());
        } else {
            FromElementSave(nullptr);
        }
        Element::Initialize();
    }

    /// Stores the element's current state under its id; nothing when no store has given it a record.
    void Save() override {
        ElementSaveable<void>::Save();
        if (storeSave) {
            storeSave->SetData(guid, Save::SerializationManager::ToJsonText(ToElementSave()));
        }
    }

protected:
    ElementSaveable() = default;
    /// Copying is for the asset system, which duplicates elements.
    ///@{
    ElementSaveable(const ElementSaveable&) = default;
    ElementSaveable& operator=(const ElementSaveable&) = default;
    ///@}

    /// Applies a saved state; nullptr when none was saved.
    virtual void FromElementSave(const T* _elementSave) = 0;
    /// The element's current state.
    virtual T ToElementSave() = 0;

private:
    std::unique_ptr<T> Parse(const std::string& text) const {
        auto state = std::make_unique<T>();
        try {
            Save::OverwriteFieldsFromJson(Save::SerializationManager::ParseJsonText(text, Save::ShapeOf<T>()),
                                          *state);
            return state;
        } catch (const std::exception& e) {
            const auto& config = storeSave->saveFileConfig();
            canopy::Log::Error(
                "[Save] Error, the saved state of element {} (\"{}\") in {} cannot be read: {}", guid, _name,
                config ? config->GetFilePath() : std::string("the store's record"), e.what());
            return nullptr;
        }
    }
};

}  // namespace QuorvelTools::Core::DesignPatterns::Datastores
