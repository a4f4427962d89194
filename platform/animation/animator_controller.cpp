/*
 * Defines how a controller's records are looked up by name and how they pass between JSON and
 * memory. Each record type has a FieldTraits specialisation: Read first rejects unknown keys
 * through ExpectKeys, then fills the fields present through ReadKey, while Write emits the full
 * set of keys. Nested lists and enums go back through FieldTraits, so the registered controller
 * type needs to name only its four top-level fields. Records refer to each other by name, and
 * those names are not checked here; the animator resolves them when it runs.
 */
#include "platform/animation/animator_controller.h"

#include <initializer_list>
#include <string>

#include "platform/content/type_registry.h"

namespace canopy {

// Exact, case-sensitive match; with duplicate names the first wins and the later ones cannot be
// reached by name. The pointer leads into `states`, which Animator relies on to work out an index,
// and it holds only while that list is unchanged.
const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (const AnimatorState& s : states) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

// --- content: the controller's records are read and written as JSON objects ---

namespace {

// Reports a misspelt key, which ReadKey alone would pass over, leaving the field at its old value.
// Keys that are absent are accepted.
void ExpectKeys(const Json& j, ReadContext& ctx, std::initializer_list<const char*> keys, const char* what) {
    if (!j.is_object()) {
        ctx.Fail(std::string("expected ") + what);
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        // Collects the allowed names during the search, for the message: "lenght" in a state
        // gives: unknown key "lenght" in an animator state (expected name, length, speed, loop,
        // events).
        std::string list;
        for (const char* k : keys) {
            known = known || it.key() == k;
            list += (list.empty() ? "" : ", ") + std::string(k);
        }
        if (!known) {
            ctx.Fail("unknown key \"" + it.key() + "\" in " + what + " (expected " + list + ")");
        }
    }
}

// An absent key leaves `out` as it was, so a freshly made record keeps its member defaults. The
// scope object covers the nested read and ends with it.
template <class V>
void ReadKey(const Json& j, const char* key, V& out, ReadContext& ctx) {
    if (j.contains(key)) {
        ReadScope at(ctx, key);
        FieldTraits<V>::Read(j[key], out, ctx);
    }
}

// Deduces V from the argument, so callers can write an enum or a list without spelling out its
// FieldTraits type.
template <class V>
Json WriteValue(const V& v, WriteContext& ctx) {
    return FieldTraits<V>::Write(v, ctx);
}

}  // namespace

// These strings are the spellings used in content, as in "type": "Bool"; renaming one breaks files
// that use it.
CANOPY_REGISTER_ENUM(AnimatorParameterType, {"Float", AnimatorParameterType::Float},
                     {"Int", AnimatorParameterType::Int}, {"Bool", AnimatorParameterType::Bool},
                     {"Trigger", AnimatorParameterType::Trigger});
// If and IfNot test a flag; the other four compare the parameter with the condition's threshold.
CANOPY_REGISTER_ENUM(AnimatorCondition::Mode, {"If", AnimatorCondition::Mode::If},
                     {"IfNot", AnimatorCondition::Mode::IfNot}, {"Greater", AnimatorCondition::Mode::Greater},
                     {"Less", AnimatorCondition::Mode::Less}, {"Equals", AnimatorCondition::Mode::Equals},
                     {"NotEqual", AnimatorCondition::Mode::NotEqual});

template <>
struct FieldTraits<AnimatorParameter> {
    static constexpr FieldKind kKind = FieldKind::Map;
    static constexpr bool kHasReferences = false;
    // The three defaults are written whatever the type, though a parameter uses just the one that
    // fits its type, and a trigger none.
    static Json Write(const AnimatorParameter& p, WriteContext& ctx) {
        return {{"name", p.name},
                {"type", WriteValue(p.type, ctx)},
                {"defaultFloat", p.defaultFloat},
                {"defaultInt", p.defaultInt},
                {"defaultBool", p.defaultBool}};
    }
    static void Read(const Json& j, AnimatorParameter& p, ReadContext& ctx) {
        // This list must match the keys Write emits: a key added there but not here would make
        // saved content fail to load. The same holds for the other records below.
        ExpectKeys(j, ctx, {"name", "type", "defaultFloat", "defaultInt", "defaultBool"},
                   "an animator parameter");
        ReadKey(j, "name", p.name, ctx);
        ReadKey(j, "type", p.type, ctx);
        ReadKey(j, "defaultFloat", p.defaultFloat, ctx);
        ReadKey(j, "defaultInt", p.defaultInt, ctx);
        ReadKey(j, "defaultBool", p.defaultBool, ctx);
    }
    // Nothing to remap: the record holds plain values and no object references, in line with
    // kHasReferences being false.
    static void Remap(AnimatorParameter&, const RemapTable&) {}
};

// Stands before the traits of AnimatorState, whose event list uses it: a specialisation must be
// declared before the first use that would instantiate the general template.
template <>
struct FieldTraits<AnimatorEvent> {
    static constexpr FieldKind kKind = FieldKind::Map;
    static constexpr bool kHasReferences = false;
    static Json Write(const AnimatorEvent& e, WriteContext&) {
        return {{"time", e.time}, {"function", e.function}};
    }
    static void Read(const Json& j, AnimatorEvent& e, ReadContext& ctx) {
        ExpectKeys(j, ctx, {"time", "function"}, "an animation event");
        // A share of the state's length, not seconds: 0.5 in a state of length 0.8 is reached
        // after 0.4 s at speed 1.
        ReadKey(j, "time", e.time, ctx);
        ReadKey(j, "function", e.function, ctx);
    }
    static void Remap(AnimatorEvent&, const RemapTable&) {}
};

template <>
struct FieldTraits<AnimatorState> {
    static constexpr FieldKind kKind = FieldKind::Map;
    static constexpr bool kHasReferences = false;
    static Json Write(const AnimatorState& s, WriteContext& ctx) {
        return {{"name", s.name},
                {"length", s.length},
                {"speed", s.speed},
                {"loop", s.loop},
                {"events", WriteValue(s.events, ctx)}};
    }
    static void Read(const Json& j, AnimatorState& s, ReadContext& ctx) {
        ExpectKeys(j, ctx, {"name", "length", "speed", "loop", "events"}, "an animator state");
        ReadKey(j, "name", s.name, ctx);
        // Seconds for one pass at speed 1. The animator treats zero or less as a state that is
        // over at its first advance.
        ReadKey(j, "length", s.length, ctx);
        ReadKey(j, "speed", s.speed, ctx);
        ReadKey(j, "loop", s.loop, ctx);
        ReadKey(j, "events", s.events, ctx);
    }
    static void Remap(AnimatorState&, const RemapTable&) {}
};

// Declared ahead of AnimatorTransition for the same reason as the event traits: transitions hold a
// list of conditions.
template <>
struct FieldTraits<AnimatorCondition> {
    static constexpr FieldKind kKind = FieldKind::Map;
    static constexpr bool kHasReferences = false;
    static Json Write(const AnimatorCondition& c, WriteContext& ctx) {
        return {{"parameter", c.parameter}, {"mode", WriteValue(c.mode, ctx)}, {"threshold", c.threshold}};
    }
    static void Read(const Json& j, AnimatorCondition& c, ReadContext& ctx) {
        ExpectKeys(j, ctx, {"parameter", "mode", "threshold"}, "a transition condition");
        ReadKey(j, "parameter", c.parameter, ctx);
        ReadKey(j, "mode", c.mode, ctx);
        // Has no effect with If and IfNot, so content can leave it out for those modes.
        ReadKey(j, "threshold", c.threshold, ctx);
    }
    static void Remap(AnimatorCondition&, const RemapTable&) {}
};

template <>
struct FieldTraits<AnimatorTransition> {
    static constexpr FieldKind kKind = FieldKind::Map;
    static constexpr bool kHasReferences = false;
    static Json Write(const AnimatorTransition& t, WriteContext& ctx) {
        return {{"from", t.from},
                {"to", t.to},
                {"conditions", WriteValue(t.conditions, ctx)},
                {"hasExitTime", t.hasExitTime},
                {"exitTime", t.exitTime}};
    }
    static void Read(const Json& j, AnimatorTransition& t, ReadContext& ctx) {
        ExpectKeys(j, ctx, {"from", "to", "conditions", "hasExitTime", "exitTime"}, "an animator transition");
        // An empty name means any state, and such transitions are tried before those that name
        // one.
        ReadKey(j, "from", t.from, ctx);
        ReadKey(j, "to", t.to, ctx);
        // All conditions must hold together; an empty list always holds.
        ReadKey(j, "conditions", t.conditions, ctx);
        ReadKey(j, "hasExitTime", t.hasExitTime, ctx);
        // Counts only when hasExitTime is true. It is in normalised time, so for a looping state
        // 1.5 means halfway through the second pass.
        ReadKey(j, "exitTime", t.exitTime, ctx);
    }
    static void Remap(AnimatorTransition&, const RemapTable&) {}
};

// {"type": "AnimatorController", "fields": {"parameters": [{"name": "IsRunning", "type": "Bool"}],
//  "states": [{"name": "Run", "length": 0.8, "events": [{"time": 0.5, "function": "Step"}]}],
//  "transitions": [{"from": "", "to": "Run", "conditions": [{"parameter": "IsRunning", "mode": "If"}]}],
//  "defaultState": "Idle"}}
CANOPY_REGISTER_TYPE_WITH(AnimatorController, "AnimatorController",
                          [](TypeBuilder<AnimatorController>& type) {
                              type.Field("parameters", &AnimatorController::parameters);
                              type.Field("states", &AnimatorController::states);
                              // Order matters: among transitions that could be taken in the same
                              // pass, the animator takes the one listed first.
                              type.Field("transitions", &AnimatorController::transitions);
                              // May be empty, in which case the animator starts in the first state
                              // listed.
                              type.Field("defaultState", &AnimatorController::defaultState);
                          });

}  // namespace canopy
