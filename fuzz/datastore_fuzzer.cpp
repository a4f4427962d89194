// A data-store file ({"datas":[{"guid":..,"value":..}]}) as StoreSaveable reads it: the record,
// then each element's own state text, then the whole store saved and read back.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "fuzz/support/fuzz_records.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/record_checks.h"
#include "quorvel_tools/core/design_patterns/datastores/element_saveable.h"
#include "quorvel_tools/core/design_patterns/datastores/store_save.h"

namespace {

using QuorvelTools::Core::DesignPatterns::Datastores::ElementSaveable;
using QuorvelTools::Core::DesignPatterns::Datastores::StoreSave;
using QuorvelTools::Core::Save::Field;
using QuorvelTools::Core::Save::SerializationManager;

// The state that one stored element carries as text. It nests a Stage beside the plain fields, so
// an element's text also exercises record-in-record and list decoding.
struct SkinSave : ElementSaveable<>::ElementSave {
    bool owned = false;
    int level = 0;
    float wear = 0.0f;
    std::string colour;
    canopy::fuzz::Stage stage;

    // Pairs each JSON key with the member it fills. A member left out of this tuple would be
    // neither read from an element's text nor written to it.
    static constexpr auto SaveFields() {
        return std::tuple{Field("owned", &SkinSave::owned), Field("level", &SkinSave::level),
                          Field("wear", &SkinSave::wear), Field("colour", &SkinSave::colour),
                          Field("stage", &SkinSave::stage)};
    }
};

class Skin : public canopy::DataAssetOf<Skin, ElementSaveable<SkinSave>> {
public:
    SkinSave state;
    bool hadState = false;

protected:
    // A null save means there is no state to take over, so the element falls back to a default
    // SkinSave instead of keeping older values.
    void FromElementSave(const SkinSave* save) override {
        hadState = save != nullptr;
        state = save ? *save : SkinSave{};
    }
    SkinSave ToElementSave() override { return state; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    canopy::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json tree;
    try {
        tree = SerializationManager::ParseJsonBytes(canopy::fuzz::AsText(data, size));
    } catch (const QuorvelTools::Core::Save::FieldError&) {
        return 0;
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    // Shared because each Skin below is handed this same record, and the checks after the loop
    // look at it once the elements have saved.
    auto record = std::make_shared<StoreSave>();
    // Gives the record content of its own before the read, so ReadChecked can notice a refused
    // tree that wiped or half replaced it.
    record->SetData("kept-guid", "{\"owned\":true}");
    if (!canopy::fuzz::ReadChecked(tree, *record)) {
        return 0;
    }
    canopy::fuzz::CheckRoundTrip(*record);

    // Every stored id gets an element that reads its state and stores it back.
    const std::size_t entries = record->datas.size();
    // The bound is taken before the loop and the entries are reached by index, so a Save that
    // added one could neither lengthen the loop nor leave an iterator dangling.
    for (std::size_t i = 0; i < entries; ++i) {
        Skin skin;
        // The guid ties the element to its entry, so it is set before the store is attached and
        // Initialize runs.
        skin.guid = record->datas[i].guid;
        skin.SetStoreSave(record);
        skin.Initialize();
        if (!skin.IsInitialized()) {
            canopy::fuzz::Fail("an element with a damaged state did not start");
        }
        skin.Save();
    }
    if (record->datas.size() != entries) {
        canopy::fuzz::Fail("saving the elements changed the number of entries");
    }
    // The first round trip covered the element texts as the input gave them; this one covers the
    // texts the elements wrote themselves.
    canopy::fuzz::CheckRoundTrip(*record);
    return 0;
}
