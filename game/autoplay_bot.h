#pragma once
// AutoplayBot: plays the game as a player does, with one scripted finger. Each frame it looks at
// what a player sees (the runner, its umbrella and the zones of the track ahead) and, when the
// umbrella is not as the track asks, queues a drag on the scripted touch source. A tutorial hint
// it reads and does once, as a player would: the drag the hint shows. It never sets game state.
//
// The wrong bot holds the umbrella the other way everywhere: closed over gaps, fans and in rain,
// open against fans. It exists to show that every level punishes a wrong umbrella.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/ref.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/math/vector2.h"

class Obstacle;
class PlayerController;
namespace Menus {
class FTUE;
}

class AutoplayBot {
public:
    enum class Mode : std::int32_t { Right, Wrong };

    // How far ahead of the runner, in metres, a zone already asks for its openness.
    static constexpr float kLookAhead = 2.5f;

    AutoplayBot(canopy::ScriptedTouchSource& touches, Mode mode) : touches_(touches), mode_(mode) {}

    // Looks and, if needed, queues the next drag; call once a frame before the frame runs.
    void Step();
    // Queues a tap at the middle of the screen: how a player starts the run.
    void TapToStart();

    [[nodiscard]] Mode mode() const { return mode_; }
    // The openness the bot wants now: 0 closed, 1 open.
    [[nodiscard]] float Wanted() const { return wanted_; }
    [[nodiscard]] int DragCount() const { return drags_; }

private:
    struct Zone {
        float from;
        float to;
        bool wantsClosed;  // fans against
    };
    void See(PlayerController& player);
    void Drag(float dy);
    // The tutorial screen while a hint is up on it, else nullptr.
    [[nodiscard]] static const Menus::FTUE* ShownHint();

    canopy::ScriptedTouchSource& touches_;
    Mode mode_;
    canopy::Ref<PlayerController> seen_;  // the runner whose zones are in zones_
    std::vector<Zone> zones_;             // in track order
    std::size_t passed_ = 0;              // zones before this one are behind the runner
    std::vector<Obstacle*> obstacles_;    // scratch for the search, kept so a new level reuses it
    float wanted_ = 1.0f;
    int drags_ = 0;
    bool hintFollowed_ = false;  // the hint up now has had its drag
};
