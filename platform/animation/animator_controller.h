#pragma once
// AnimatorController: the data of an animation state machine, shared by every Animator that plays
// it: parameters with their defaults, states (with their length and events) and transitions.
// No clip is sampled yet; states, timing, transitions and events are real and drive gameplay.

#include <string>
#include <vector>

#include "platform/core/data_asset.h"

namespace canopy {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// Calls the operation `function` on the animator's scene object when the state's normalised time
// passes `time` (0 = start, 1 = end of one cycle).
struct AnimatorEvent {
    float time = 0.0f;
    std::string function;
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds of one cycle at speed 1
    float speed = 1.0f;
    bool loop = true;
    std::vector<AnimatorEvent> events;
};

struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold; triggers among them are consumed
    bool hasExitTime = false;  // also wait until the source state's normalised time reaches exitTime
    float exitTime = 1.0f;
};

class AnimatorController : public DataAssetOf<AnimatorController> {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // empty: the first state

    [[nodiscard]] const AnimatorState* FindState(std::string_view name) const;
};

}  // namespace canopy
