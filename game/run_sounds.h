#pragma once
// RunSounds: the sounds of what happens to the runner that no other part plays: a tap while the
// runner waits or the run is over (the start and the end screens' buttons), the loops of the zone
// it is in (wind over upward fans, gusts against it, rain under a cloud), the umbrella's break in
// the frame it breaks (the umbrella's own break effects wait for its animation to end, too late
// for a sound), the repair on landing, the fall, the fail screen, and the music from the start.
// It sits beside the PlayerController and watches what a player sees each frame; the umbrella
// and the finish line play their own.

#include "game/player_controller.h"
#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/services/effect_player.h"

class RunSounds : public canopy::Behaviour {
public:
    CANOPY_SERIALIZABLE(RunSounds);

    // Editor: each may be absent, and is then silent.
    canopy::Ref<canopy::EffectPlayer> tapFeedbacks;
    canopy::Ref<canopy::EffectPlayer> windFeedbacks;  // loop: in an upward fan zone
    canopy::Ref<canopy::EffectPlayer> gustFeedbacks;  // loop: in a zone of fans against
    canopy::Ref<canopy::EffectPlayer> rainFeedbacks;  // loop: under a cloud
    canopy::Ref<canopy::EffectPlayer> breakFeedbacks;
    canopy::Ref<canopy::EffectPlayer> repairFeedbacks;
    canopy::Ref<canopy::EffectPlayer> fallFeedbacks;
    canopy::Ref<canopy::EffectPlayer> failFeedbacks;
    canopy::Ref<canopy::EffectPlayer> musicFeedbacks;  // loop: the whole time

    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void SetZoneLoop(const canopy::Ref<canopy::EffectPlayer>& loop, bool on);

    // The runner beside it, found once: a component stays on its object, so the first found
    // stays the first until it is destroyed, when it is looked for again.
    canopy::Ref<PlayerController> _runner;
    int _zone = -1;  // the obstacle type whose loop sounds, or -1
    bool _broken = false;
    bool _fallen = false;
    bool _failShown = false;
    bool _wasRunning = false;
};
