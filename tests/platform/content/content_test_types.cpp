/*
 * Registers the fixture's types under the text names that content files use, and defines the
 * journal behind Linker. Each field entry ties a name to a member pointer, so "fields": {"count":
 * 3} in a KindsAsset file ends up in KindsAsset::count. Renaming a string here breaks the JSON
 * written in the tests, even though the code still compiles.
 */
#include "platform/content/type_registry.h"
#include "platform/core/scene_object.h"
#include "tests/platform/content/content_fixture.h"

namespace canopy::testing {

CANOPY_REGISTER_ENUM(Mood, {"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Sleepy", Mood::Sleepy});

CANOPY_REGISTER_TYPE(KindsAsset, "KindsAsset") {
    type.Field("count", &KindsAsset::count)
        .Field("speed", &KindsAsset::speed)
        .Field("flag", &KindsAsset::flag)
        .Field("label", &KindsAsset::label)
        .Field("mood", &KindsAsset::mood)
        .Field("v2", &KindsAsset::v2)
        .Field("v3", &KindsAsset::v3)
        .Field("v4", &KindsAsset::v4)
        .Field("rotation", &KindsAsset::rotation)
        .Field("tint", &KindsAsset::tint)
        .Field("area", &KindsAsset::area)
        .Field("mask", &KindsAsset::mask)
        .Field("curve", &KindsAsset::curve)
        .Field("steps", &KindsAsset::steps)
        .Field("grid", &KindsAsset::grid)
        .Field("weights", &KindsAsset::weights)
        .Field("next", &KindsAsset::next)
        .Field("others", &KindsAsset::others);
}

std::vector<std::string>& Linker::Journal() {
    // Built on the first call and returned by reference, so all callers share one list; entries
    // last until the process ends unless a caller clears them.
    static std::vector<std::string> journal;
    return journal;
}

CANOPY_REGISTER_TYPE(Linker, "Linker") {
    type.Field("target", &Linker::target)
        .Field("peer", &Linker::peer)
        .Field("anchor", &Linker::anchor)
        .Field("tuning", &Linker::tuning)
        .Field("spawn", &Linker::spawn)
        .Field("group", &Linker::group)
        .Field("value", &Linker::value);
}

// Names only its base and adds no fields of its own.
CANOPY_REGISTER_TYPE_WITH(EarlyLinker, "EarlyLinker",
                          [](TypeBuilder<EarlyLinker>& type) { type.Base<Linker>(); });

CANOPY_REGISTER_TYPE(AbstractPart, "AbstractPart") {
    type.Field("radius", &AbstractPart::radius);
}

CANOPY_REGISTER_TYPE(Wheel, "Wheel") {
    // The base is declared here, so radius is registered once, with AbstractPart, and only spokes
    // is added.
    type.Base<AbstractPart>().Field("spokes", &Wheel::spokes);
}

}  // namespace canopy::testing
