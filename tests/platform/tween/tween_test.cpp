/*
 * Checks the ease functions as plain numbers, then runs tweens and sequences through engine frames
 * of chosen length. A tween reads its start through a getter when it first runs, writes eased
 * values through a setter on later frames, and calls back on update and completion; a sequence
 * places tweens, intervals and callbacks on one timeline. The tests share a fixture whose value is
 * the usual thing tweened and whose events list records the order of callbacks. Each test makes
 * its tweens first and then steps frames, since a tween moves only when a frame runs or it is
 * completed by a kill.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/content/animation_curve.h"
#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

// One point on an ease: t is normalised time and expected is the eased fraction, which may leave 0
// to 1 for the back and elastic kinds.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// The expected values come from the usual formulas. For example, out-quad at 0.25 is 1 - 0.75 *
// 0.75 = 0.4375, and in-expo at 0.5 is 2 to the power -5 = 0.03125. An "in" ease mirrors its "out"
// ease: in-bounce at 0.5 is 1 - 0.765625 = 0.234375.
TEST(EaseTest, ValuesAtChosenTimes) {
    const float sin45 = std::sin(std::numbers::pi_v<float> / 4.0f);
    const std::vector<EaseCase> cases = {
        {Ease::Linear, 0.25f, 0.25f},        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},  {Ease::InSine, 0.5f, 1.0f - sin45},
        {Ease::OutSine, 0.5f, sin45},        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InBack, 0.5f, -0.0876975f},  // dips below the start
        {Ease::OutBack, 0.5f, 1.0876975f},  // overshoots the end
        {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const EaseCase& c : cases) {
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;
    }
    // Every ease starts at 0 and ends at 1, and clamps its input.
    for (int e = 0; e <= static_cast<int>(Ease::InOutElastic); ++e) {
        // The cast relies on the enum running from 0 without gaps and ending with InOutElastic; an
        // ease declared after that one would not be visited.
        const auto ease = static_cast<Ease>(e);
        EXPECT_NEAR(EaseValue(ease, 0.0f), 0.0f, 1e-6f) << e;
        EXPECT_NEAR(EaseValue(ease, 1.0f), 1.0f, 1e-6f) << e;
        EXPECT_NEAR(EaseValue(ease, 2.0f), 1.0f, 1e-6f) << e;
        EXPECT_NEAR(EaseValue(ease, -1.0f), 0.0f, 1e-6f) << e;
    }
}

class TweenTest : public EngineFixture {
public:
    // Frames here are long, to land on chosen times; the engine caps a frame's game time at 1/3 s.
    TweenTest() { Time::SetMaximumDeltaTime(1.0f); }

    float value = 0.0f;
    // Filled by the callbacks that Note makes, in the order they run.
    std::vector<std::string> events;

    // Tweens the fixture's own value. No target object is given, so killing by target does not
    // reach this tween; the lambdas hold this, and the fixture must outlive it.
    Tween FloatTo(float end, float duration) {
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
    // The text is captured by value, because the callback runs in a later frame, when the argument
    // is gone.
    std::function<void()> Note(std::string what) {
        return [this, what] { events.push_back(what); };
    }
};

TEST_F(TweenTest, FloatTweenFollowsTheDefaultEaseAndCompletesOnce) {
    int completions = 0;
    Tween t = FloatTo(10.0f, 1.0f).OnComplete([&] { ++completions; });
    value = 2.0f;  // the start value is read when the tween first runs, not when it is made
    EXPECT_TRUE(t.IsPlaying());
    // A quarter of the way, out-quad gives 0.4375, so the value is 2 + 8 * 0.4375 = 5.5. Had the
    // start been read at creation it would be 4.375.
    Frame(0.25);
    EXPECT_NEAR(value, 2.0f + 8.0f * 0.4375f, 1e-4f) << "out-quad by default";
    Frame(0.25);
    EXPECT_NEAR(value, 2.0f + 8.0f * 0.75f, 1e-4f);
    Frame(0.5);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    // Runs well past the end to show that the completion callback is not called again.
    Frames(3, 0.5);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ChosenEasesAndCurvesGiveTheirValues) {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    // The returned handles are dropped here: a tween keeps running without one.
    Tweens::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f).SetEase(Ease::InCubic);
    // A curve that rises to 1 by half time and comes back: read at normalised time.
    AnimationCurve bump({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
    // This tween lasts two seconds, so the first half-second frame reads the curve at 0.25, and
    // the second reads it at 0.5, where the curve is 1 and the value 4. The end value is thus
    // reached halfway.
    Tweens::To([&] { return c; }, [&](float v) { c = v; }, 4.0f, 2.0f).SetEase(bump);
    Frame(0.5);
    EXPECT_NEAR(a, 0.5f, 1e-5f);
    EXPECT_NEAR(b, 0.125f, 1e-5f);
    EXPECT_NEAR(c, 4.0f * bump.Evaluate(0.25f), 1e-5f);
    Frame(0.5);
    EXPECT_NEAR(c, 4.0f, 1e-5f);
}

TEST_F(TweenTest, GameTimeSlowsWithTheTimeScaleAndRealTimeDoesNot) {
    float game = 0.0f;
    float real = 0.0f;
    Tweens::To([&] { return game; }, [&](float v) { game = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return real; }, [&](float v) { real = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    Tweens::DelayedCall(1.0f, Note("game call"));
    Tweens::DelayedCall(1.0f, Note("real call"), true);
    // Four frames of 0.25 s are one second of real time but half a second of game time, so only
    // the real-time tween and call are finished at the first check. Four more frames bring game
    // time to one second.
    Time::SetTimeScale(0.5f);
    Frames(4, 0.25);
    EXPECT_NEAR(game, 0.5f, 1e-5f);
    EXPECT_NEAR(real, 1.0f, 1e-5f);
    EXPECT_EQ(events, (std::vector<std::string>{"real call"}));
    Frames(4, 0.25);
    EXPECT_NEAR(game, 1.0f, 1e-5f);
    EXPECT_EQ(events, (std::vector<std::string>{"real call", "game call"}));
}

TEST_F(TweenTest, ATweenStartsCountingInTheFrameAfterItIsMade) {
    struct Starter : Behaviour {
        TweenTest* test = nullptr;
        bool made = false;
        void Update() override {
            if (!made) {
                made = true;
                Tweens::DelayedCall(0.1f, test->Note("called"));
            }
        }
    };
    // The pointer must be set before the first frame, because Starter's Update uses it without a
    // null test.
    SceneObject::Create("s").AddComponent<Starter>().test = this;
    Frame(0.1);  // made in this frame's Update: this frame does not count
    EXPECT_TRUE(events.empty());
    Frame(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"called"}));
}

TEST_F(TweenTest, SequencePlaysAppendJoinInsertAndCallbacksInTimeOrder) {
    float late = 0.0f;
    Sequence s = Tweens::Sequence();
    // The timeline: a runs from 0 to 0.5, b joins at a's start and fires at 0.25, c fires at 0.5,
    // d runs from 0.5 to 1.0, and e sits at the absolute time 0.1. Inserting e last does not make
    // it fire last.
    s.Append(FloatTo(1.0f, 0.5f).SetEase(Ease::Linear).OnComplete(Note("a")))
        .Join(Tweens::DelayedCall(0.25f, Note("b (joined)")))
        .AppendCallback(Note("c (after a)"))
        .Append(Tweens::To([&] { return late; }, [&](float v) { late = v; }, 2.0f, 0.5f)
                    .SetEase(Ease::Linear)
                    .OnComplete(Note("d")))
        .InsertCallback(0.1f, Note("e (at 0.1)"));
    s.OnComplete(Note("sequence"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);

    Frame(0.2);
    EXPECT_NEAR(value, 0.4f, 1e-5f);
    EXPECT_EQ(events, (std::vector<std::string>{"e (at 0.1)"}));
    Frame(0.1);  // t = 0.3
    EXPECT_EQ(events, (std::vector<std::string>{"e (at 0.1)", "b (joined)"}));
    late = 1.0f;  // d has not started: it will read this as its start
    // This frame steps over 0.5, so a must finish and c must fire before d begins. The 0.1 s left
    // over goes to d: a fifth of its 0.5 s, taking late from 1 to 1.2.
    Frame(0.3);   // t = 0.6
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_NEAR(late, 1.0f + 1.0f * 0.2f, 1e-5f);
    EXPECT_EQ(events, (std::vector<std::string>{"e (at 0.1)", "b (joined)", "a", "c (after a)"}));
    // Goes to 1.1, past the end: d stops exactly on 2, and its own completion comes before the
    // sequence's.
    Frame(0.5);
    EXPECT_FLOAT_EQ(late, 2.0f);
    EXPECT_EQ(events,
              (std::vector<std::string>{"e (at 0.1)", "b (joined)", "a", "c (after a)", "d", "sequence"}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, ScaleTweensJoinedRunTogether) {
    SceneObject& canopy = SceneObject::Create("Canopy");
    SceneObject& stick = SceneObject::Create("Stick");
    Sequence s = Tweens::Sequence();
    // Scale takes one number for all three axes or a vector; the vector here changes only y, which
    // is why x is checked to stay at 1.
    s.Append(Tweens::Scale(canopy.transform(), 0.5f, 0.2f))
        .Join(Tweens::Scale(stick.transform(), {1, 0.5f, 1}, 0.2f));
    Frame(0.1);
    const float half = 1.0f - 0.5f * 0.75f;  // out-quad at half time
    EXPECT_NEAR(canopy.transform().localScale().x, half, 1e-5f);
    EXPECT_NEAR(stick.transform().localScale().y, half, 1e-5f);
    EXPECT_FLOAT_EQ(stick.transform().localScale().x, 1.0f);
    Frame(0.1);
    EXPECT_EQ(canopy.transform().localScale(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    float other = 0.0f;
    Tween a = FloatTo(10.0f, 1.0f).SetEase(Ease::Linear).OnComplete(Note("a done"));
    Tween b =
        Tweens::To([&] { return other; }, [&](float v) { other = v; }, 4.0f, 1.0f).OnComplete(Note("b done"));
    // Linear a is at 5 halfway, where a plain kill leaves it. Out-quad b is at 3, and completing
    // it moves it to 4 and runs its callback.
    Frame(0.5);
    a.Kill();
    b.Kill(true);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsPlaying());
    EXPECT_FLOAT_EQ(value, 5.0f) << "killed where it is";
    EXPECT_FLOAT_EQ(other, 4.0f) << "completed: at its end";
    EXPECT_EQ(events, (std::vector<std::string>{"b done"}));
    Frames(3, 0.5);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"b done"}));
    a.Kill(true);  // a dead handle does nothing
    EXPECT_EQ(events.size(), 1u);

    // A sequence completed early runs everything it had left, in order.
    Sequence s = Tweens::Sequence();
    // "first" is due at time 0 and runs in the frame below; "last" is due at 1.0, so only the
    // completing kill can run it, followed by the sequence's own callback.
    s.AppendCallback(Note("first")).AppendInterval(1.0f).AppendCallback(Note("last")).OnComplete(Note("seq"));
    Frame(0.5);
    s.Kill(true);
    EXPECT_EQ(events, (std::vector<std::string>{"b done", "first", "last", "seq"}));
}

TEST_F(TweenTest, PauseHoldsATweenAndPlayResumesIt) {
    Tween t = FloatTo(1.0f, 1.0f).SetEase(Ease::Linear);
    Frame(0.25);
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    // A whole second passes while paused and none of it is counted, so the next 0.25 s after Play
    // brings the value to 0.5.
    Frames(4, 0.25);
    EXPECT_NEAR(value, 0.25f, 1e-5f);
    t.Play();
    Frame(0.25);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsWithoutCallingBack) {
    struct Holder : Behaviour {
        float weight = 0.0f;
    };
    SceneObject& o = SceneObject::Create("Holder");
    auto& h = o.AddComponent<Holder>();
    int sets = 0;
    // The first argument ties the tween to the component. Getter and setter hold h by reference,
    // so calling either after the object is destroyed would use a dead component.
    Tween t = Tweens::To(
                  h, [&h] { return h.weight; },
                  [&h, &sets](float v) {
                      h.weight = v;
                      ++sets;
                  },
                  1.0f, 1.0f)
                  .OnComplete(Note("complete"))
                  .OnUpdate(Note("update"));
    SceneObject& coin = SceneObject::Create("Coin");
    Tween scale = Tweens::Scale(coin.transform(), 0.0f, 1.0f).OnComplete(Note("coin gone"));
    Sequence s = Tweens::Sequence();
    // A sequence made of an interval and a callback has no target of its own; SetLink gives it the
    // lifetime of h.
    s.AppendInterval(1.0f).AppendCallback(Note("linked sequence")).SetLink(h);

    Frame(0.25);
    EXPECT_TRUE(Tweens::IsTweening(h));
    Object::Destroy(&o);  // takes effect at the end of this frame
    Object::Destroy(&coin);
    Frame(0.25);
    EXPECT_EQ(sets, 2) << "still alive during the frame of the request";
    // Drops the "update" notes of the first two frames, so whatever is found later came after the
    // destruction.
    events.clear();
    // Two seconds, twice the length of the tweens, so a callback that had survived would have run
    // by now.
    Frames(8, 0.25);
    EXPECT_EQ(sets, 2);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(events.empty()) << events.front();
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, KillByTarget) {
    SceneObject& o = SceneObject::Create("o");
    Tween a = Tweens::Scale(o.transform(), 2.0f, 1.0f).OnComplete(Note("a"));
    Tween b = Tweens::Scale(o.transform(), 3.0f, 1.0f);
    Tween other = FloatTo(1.0f, 1.0f);
    // The two scale tweens share the transform as target; the float tween has none and goes on.
    EXPECT_EQ(Tweens::Kill(o.transform(), true), 2);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(other.IsActive());
    EXPECT_EQ(events, (std::vector<std::string>{"a"}));
    EXPECT_EQ(o.transform().localScale(), Vector3(3, 3, 3)) << "both completed, in creation order";
}

TEST_F(TweenTest, CallbacksMayKillAndMakeTweensSafely) {
    // Declared before it is assigned so that the callback can capture it; the callback first runs
    // in a frame, when the handle is already set.
    Tween self;
    self = FloatTo(1.0f, 1.0f).OnUpdate([&] {
        self.Kill();
        events.push_back("killed itself");
    });
    // The inner call is made while tweens are being stepped. It starts counting in the next frame,
    // so "second" needs the second Frame(0.1).
    Tween chain = Tweens::DelayedCall(0.1f, [&] {
        events.push_back("first");
        Tweens::DelayedCall(0.1f, Note("second"));
    });
    Frame(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"killed itself", "first"}));
    Frame(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"killed itself", "first", "second"}));

    // A finished tween's record is reused; the old handle must not reach the new tween.
    Tween fresh = FloatTo(5.0f, 1.0f);
    chain.Kill(true);
    self.Kill();
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_NE(fresh, chain);
}

TEST_F(TweenTest, ATweenCannotJoinTwoSequences) {
    Tween t = FloatTo(1.0f, 1.0f);
    Sequence a = Tweens::Sequence();
    Sequence b = Tweens::Sequence();
    a.Append(t);
    // The second sequence refuses the tween with a warning and stays at length 0, while the first
    // keeps it.
    b.Append(t);
    EXPECT_FLOAT_EQ(a.Duration(), 1.0f);
    EXPECT_FLOAT_EQ(b.Duration(), 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot join a sequence"));
}

}  // namespace
}  // namespace canopy::testing
