/*
 * Plays menu transitions loaded from JSON assets on the body of menu A and samples its alpha,
 * position and scale as frames go by. Asset writes and loads a transition, Play starts it with a
 * callback that raises `ends`, and Steps or Frame then moves time on. One step is 1/16 s, so a
 * play of 0.25 s takes four steps and its quarter points are exact in binary, which lets many
 * checks compare without a tolerance. The remaining tests cover how assets are read, refused and
 * written back.
 */
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/content/content.h"
#include "platform/content/type_registry.h"
#include "platform/core/rect_transform.h"
#include "platform/core/time.h"
#include "quorvel_tools/menus/transitions/animator.h"
#include "quorvel_tools/menus/transitions/fade.h"
#include "quorvel_tools/menus/transitions/move.h"
#include "quorvel_tools/menus/transitions/move_and_fade.h"
#include "quorvel_tools/menus/transitions/pop.h"
#include "quorvel_tools/menus/transitions/scale.h"
#include "quorvel_tools/menus/transitions/wait.h"
#include "tests/quorvel_tools/menus/menu_test_fixture.h"

namespace QuorvelTools::Menus::testing {
namespace {

using namespace Transitions;

// Every play started through this fixture goes to the same menu, so a second Play without enough
// steps in between replaces the first one instead of running beside it.
class MenuTransitionTest : public MenuFixture {
public:
    // EXPECT stands here because ASSERT returns from the enclosing function, which a constructor
    // does not allow. A failed load is reported and the test body still runs.
    MenuTransitionTest() { EXPECT_TRUE(Load()); }
    // The file has to be on disk before Load is given its name, and `T` has to fit the "type" in
    // the JSON. That type name can differ from the class name: Animator is loaded from
    // "AnimatorTransition". The result is not const, so a test can edit an asset between plays or
    // during one.
    template <class T>
    T& Asset(const std::string& name, const std::string& json) {
        Write(name, json);
        T* t = canopy::Content::Load<T>(name);
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }
    // Plays `t` on menu A's body, counting the ends.
    void Play(Transition& t) {
        t.Play(menu("A"), [this] { ++ends; });
    }
    canopy::RectTransform& rect() { return *body("A").RectTransform(); }
    canopy::Vector3 scale() { return body("A").transform().localScale(); }
    // Counts finished plays over the whole test. Play does not clear it, so tests that measure
    // several plays set it back to 0 themselves.
    int ends = 0;
};

// Both passes expect the same samples, although the second runs at half speed. A fade on game time
// would show 0.875 after the first step of that pass instead of 0.75. The fifth step checks that
// alpha rests at 0 and that the end is not called again.
TEST_F(MenuTransitionTest, FadeRunsOnRealTimeAndEndsExactlyAtItsDuration) {
    Fade& fade = Asset<Fade>(
        "f.json", R"({"type": "Fade", "fields": {"_duration": 0.25, "_fromAlpha": 1, "_toAlpha": 0}})");
    for (float timeScale : {1.0f, 0.5f}) {
        SCOPED_TRACE(timeScale);
        canopy::Time::SetTimeScale(timeScale);
        ends = 0;
        Play(fade);
        // This sample is taken before any step, so it shows that Play itself puts the start value
        // on the body.
        std::vector<float> seen{alpha("A")};
        for (int i = 0; i < 5; ++i) {
            Steps(1);
            seen.push_back(alpha("A"));
        }
        EXPECT_EQ(seen, (std::vector<float>{1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f}));
        EXPECT_EQ(ends, 1);
    }
}

TEST_F(MenuTransitionTest, WaitAndAnimatorRunOnGameTime) {
    Wait& wait = Asset<Wait>("w.json", R"({"type": "Wait", "fields": {"duration": 0.25}})");
    Animator& anim = Asset<Animator>(
        "a.json", R"({"type": "AnimatorTransition", "fields": {"duration": 0.25, "parameterName": "Open"}})");
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (Transition* t : {static_cast<Transition*>(&wait), static_cast<Transition*>(&anim)}) {
        canopy::Time::SetTimeScale(0.5f);
        ends = 0;
        Play(*t);  // no controller in the menu: the wait alone
        Steps(7);  // 0.4375 s of real time, 0.21875 of game time
        EXPECT_EQ(ends, 0);
        // The eighth step brings game time to 8 x 0.0625 x 0.5 = 0.25 s, so the end comes in the
        // very frame that reaches the duration.
        Steps(1);
        EXPECT_EQ(ends, 1);
    }
    // A wait of nothing still ends in the next frame, never inside Play.
    wait.duration = 0.0f;
    ends = 0;
    Play(wait);
    EXPECT_EQ(ends, 0);
    Steps(1);
    EXPECT_EQ(ends, 1);
}

// Play sets the parameter at once: the values are read before any step is taken. `parameterType`
// picks which value field is used, so with all three filled in, "i" gets 7 and not 2.5.
TEST_F(MenuTransitionTest, AnimatorSetsItsParameterOnTheFirstActiveController) {
    canopy::AnimatorController controller;
    for (auto [name, type] : {std::pair{"f", canopy::AnimatorParameterType::Float},
                              std::pair{"i", canopy::AnimatorParameterType::Int},
                              std::pair{"b", canopy::AnimatorParameterType::Bool}}) {
        canopy::AnimatorParameter& p = controller.parameters.emplace_back();
        p.name = name;
        p.type = type;
    }
    controller.states.emplace_back().name = "Idle";
    // The inactive object is created first, so a search that ignored activity would meet its
    // animator before the awake one.
    canopy::SceneObject& asleep = canopy::SceneObject::CreateUI("Asleep", &menu("A").transform());
    asleep.SetActive(false);
    auto& skipped = asleep.AddComponent<canopy::Animator>();
    auto& used =
        canopy::SceneObject::CreateUI("Awake", &menu("A").transform()).AddComponent<canopy::Animator>();
    // Both animators get the controller, so "f" exists on the skipped one too and its 0 means that
    // nothing wrote to it.
    for (canopy::Animator* a : {&skipped, &used}) {
        a->SetRuntimeAnimatorController(canopy::Ref<canopy::AnimatorController>(&controller));
    }
    Animator& anim = Asset<Animator>("a.json", R"({"type": "AnimatorTransition", "fields": {
        "parameterType": "Float", "parameterName": "f", "parameterValueFloat": 2.5,
        "parameterValueInt": 7, "parameterValueBool": true}})");
    menu("A").ShowImmediately();
    Play(anim);
    anim.parameterType = Animator::ParameterTypes::Int;
    anim.parameterName = "i";
    Play(anim);
    anim.parameterType = Animator::ParameterTypes::Bool;
    anim.parameterName = "b";
    Play(anim);
    EXPECT_EQ(used.GetFloat("f"), 2.5f);
    EXPECT_EQ(used.GetInteger("i"), 7);
    EXPECT_TRUE(used.GetBool("b"));
    EXPECT_EQ(skipped.GetFloat("f"), 0.0f);  // inactive objects are passed over
    Steps(4);
    EXPECT_EQ(ends, 1);  // each play replaced the one before
}

// Positions are multiples of the body size: a `_from` of -1 on a body 1920 high starts at y =
// -1920, and half of the duration leaves it at -960.
TEST_F(MenuTransitionTest, MoveWorksInUnitsOfTheBodySizeAndCurvesOvershoot) {
    Move& move = Asset<Move>(
        "m.json", R"({"type": "Move", "fields": {"_duration": 0.25, "_from": [0, -1], "_to": [0, 0]}})");
    Play(move);
    EXPECT_EQ(rect().anchoredPosition(), (canopy::Vector2{0, -1920}));
    Steps(2);
    EXPECT_EQ(rect().anchoredPosition(), (canopy::Vector2{0, -960}));
    // A resize during the play keeps the positions worked out at its start.
    rect().SetSizeDelta({0, -920});
    Steps(2);
    EXPECT_EQ(rect().anchoredPosition(), (canopy::Vector2{0, 0}));
    EXPECT_EQ(ends, 1);

    // The constant curve holds progress at 1.2 from the first step on. The move follows it past
    // its target, to -1000 + 1.2 x 1000 = 200.
    move._curve = canopy::AnimationCurve::Constant(0, 1, 1.2f);
    Play(move);  // 1000 high now
    Steps(1);
    EXPECT_FLOAT_EQ(rect().anchoredPosition().y, -1000.0f + 1000.0f * 1.2f);
    Fade& fade = Asset<Fade>(
        "f.json", R"({"type": "Fade", "fields": {"_duration": 0.25, "_fromAlpha": 0, "_toAlpha": 0.5}})");
    // Taken as it is, the same curve would give 0 + 1.2 x 0.5 = 0.6, so reading 0.5 shows that the
    // fade is held at its end value.
    fade._curve = canopy::AnimationCurve::Constant(0, 1, 1.2f);
    Play(fade);
    Steps(1);
    EXPECT_FLOAT_EQ(alpha("A"), 0.5f);  // a fade never passes its end
}

TEST_F(MenuTransitionTest, ScaleAndSetToFromOrToStopAPlayWithoutItsEnd) {
    Scale& s = Asset<Scale>(
        "s.json",
        R"({"type": "Scale", "fields": {"_duration": 0.25, "_from": [0, 0, 0], "_to": [2, 2, 2]}})");
    Play(s);
    Steps(1);
    EXPECT_EQ(scale(), (canopy::Vector3{0.5f, 0.5f, 0.5f}));
    s.SetToFrom(menu("A"));
    EXPECT_EQ(scale(), (canopy::Vector3{0, 0, 0}));
    // Six steps are 0.375 s, longer than the play. One that was still running would have reached
    // scale 2 and raised `ends` by now.
    Steps(6);
    EXPECT_EQ(scale(), (canopy::Vector3{0, 0, 0}));  // stopped where it was put
    EXPECT_EQ(ends, 0);
    s.SetToTo(menu("A"));
    EXPECT_EQ(scale(), (canopy::Vector3{2, 2, 2}));

    // A new play on the same menu replaces the running one, whose end never comes.
    Play(s);
    Steps(1);
    Play(s);
    // The first play would have ended after three of these steps and the second ends after four.
    // Five steps cover both, so a count of 1 means that only the second reported.
    Steps(5);
    EXPECT_EQ(ends, 1);
}

// Unlike a Wait of zero, a Fade of zero applies its end value and calls back before Play returns.
// A caller therefore has to be ready for the callback while it is still inside Play.
TEST_F(MenuTransitionTest, ADurationOfZeroEndsInsidePlay) {
    Fade& fade = Asset<Fade>(
        "f.json", R"({"type": "Fade", "fields": {"_duration": 0, "_fromAlpha": 1, "_toAlpha": 0.2}})");
    Play(fade);
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(alpha("A"), 0.2f);
    // Through the menu: the show completes before Show returns.
    menu("A").Show({}, false, &fade, true);
    EXPECT_EQ(menu("A").State(), Menu::States::Shown);
    EXPECT_FALSE(manager().IsBlocked());
}

TEST_F(MenuTransitionTest, MoveAndFadeRunsTwoDelayedTracksAndEndsWithTheLonger) {
    MoveAndFade& mf =
        Asset<MoveAndFade>("mf.json", R"({"type": "MoveAndFade", "fields": {"_moveFadeProperties": {
        "FadeDelay": 0.1, "FadeDuration": 0.2, "MoveDelay": 0, "MoveDuration": 0.25,
        "FromPosition": [0, -1], "ToPosition": [0, 0]}}})");
    // The total is the later finish of the two tracks, each being delay plus duration: 0.1 + 0.2 =
    // 0.3 for the fade against 0 + 0.25 for the move.
    EXPECT_FLOAT_EQ(mf._moveFadeProperties.TotalDuration(), 0.3f);
    Play(mf);
    struct Sample {
        float alpha;
        float y;
    };
    std::vector<Sample> seen{{alpha("A"), rect().anchoredPosition().y}};
    for (int i = 0; i < 6; ++i) {
        // Frames of 0.05 s have no exact binary form, so the samples below are compared with a
        // tolerance.
        Frame(0.05);
        seen.push_back({alpha("A"), rect().anchoredPosition().y});
        if (i < 5) {
            EXPECT_EQ(ends, 0) << i;
        }
    }
    EXPECT_EQ(ends, 1);  // in the frame at 0.3 s
    // At the third frame, 0.15 s, the fade has run (0.15 - 0.1) / 0.2 = 0.25 of its way and the
    // move 0.15 / 0.25 = 0.6, which leaves y at -1920 x 0.4 = -768. During the delay alpha already
    // sits at its start value, and after 0.25 s the move waits at its end while the fade goes on.
    const Sample expected[] = {{0, -1920},   {0, -1536}, {0, -1152}, {0.25f, -768},
                               {0.5f, -384}, {0.75f, 0}, {1, 0}};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].alpha, expected[i].alpha, 1e-4f) << "frame " << i;
        EXPECT_NEAR(seen[i].y, expected[i].y, 1e-2f) << "frame " << i;
    }
    mf.SetToFrom(menu("A"));
    EXPECT_EQ(rect().anchoredPosition(), (canopy::Vector2{0, -1920}));
    EXPECT_EQ(alpha("A"), 0.0f);
}

// MoveAndFade starts by putting the body back on the canvas plane; Move leaves the depth alone.
TEST_F(MenuTransitionTest, OnlyMoveAndFadeResetsTheBodyDepth) {
    MoveAndFade& mf = Asset<MoveAndFade>("mf.json", R"({"type": "MoveAndFade", "fields": {}})");
    Move& move = Asset<Move>("m.json", R"({"type": "Move", "fields": {}})");
    rect().SetLocalPosition({3, 4, 5});
    // Move has to be played first: after MoveAndFade the depth would be 0 already and the check on
    // Move would say nothing.
    Play(move);
    EXPECT_EQ(rect().localPosition().z, 5.0f);
    Play(mf);
    EXPECT_EQ(rect().localPosition().z, 0.0f);
}

// The empty record relies on the initial values: scale and alpha both run from 0 to 1 over 0.25 s
// without delay, so two steps give 0.5 for each.
TEST_F(MenuTransitionTest, PopGrowsAndFadesInAndReadsItsRecordLive) {
    Pop& pop = Asset<Pop>("p.json", R"({"type": "Pop", "fields": {"_popProperties": {}}})");
    Play(pop);
    EXPECT_EQ(scale(), (canopy::Vector3{0, 0, 0}));
    Steps(2);
    EXPECT_EQ(scale(), (canopy::Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(alpha("A"), 0.5f);
    // Move fixes its positions when it starts, but Pop reads its record in each frame. With the
    // new end the third step gives 0.75 x 3 = 2.25, where the old end would have given 0.75.
    pop._popProperties.ToScale = {3, 3, 3};  // the running play sees the edit
    Steps(1);
    EXPECT_EQ(scale(), (canopy::Vector3{2.25f, 2.25f, 2.25f}));
    Steps(1);
    EXPECT_EQ(scale(), (canopy::Vector3{3, 3, 3}));
    EXPECT_EQ(ends, 1);
}

// One unknown name inside a nested record rejects the whole asset, and the error gives the path to
// the field. Load is called directly because Asset would fail the test on a null result.
TEST_F(MenuTransitionTest, ARecordWithAnUnknownFieldIsRefused) {
    Write("bad.json", R"({"type": "Pop", "fields": {"_popProperties": {"Bounce": 2}}})");
    EXPECT_EQ(canopy::Content::Load<Pop>("bad.json"), nullptr);
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Error, "_popProperties/Bounce"));
}

// The records keep their file form: every field under its own name, written back as it was read.
TEST_F(MenuTransitionTest, PropertyRecordsWriteBackWhatTheyRead) {
    // Every number here is exact in binary, so storing it as a float and writing it out again
    // cannot change it and the JSON can be compared for equality.
    const canopy::Json pop = canopy::Json::parse(R"({"FromAlpha": 0.5, "ToAlpha": 1.0, "FadeDelay": 0.0,
        "FadeDuration": 0.25, "FadeCurve": {"keys": []}, "ScaleDelay": 0.5, "ScaleDuration": 0.25,
        "ScaleCurve": {"keys": []}, "FromScale": [0.0, 0.0, 0.0], "ToScale": [1.0, 2.0, 3.0]})");
    const canopy::Json moveFade = canopy::Json::parse(R"({"FromAlpha": 0.0, "ToAlpha": 0.5, "FadeDelay": 0.25,
        "FadeDuration": 0.5, "FadeCurve": {"keys": []}, "MoveDelay": 0.0, "MoveDuration": 0.25,
        "MoveCurve": {"keys": []}, "FromPosition": [0.0, -1.0], "ToPosition": [2.0, 0.5]})");
    Write("p.json", canopy::Json{{"type", "Pop"}, {"fields", {{"_popProperties", pop}}}}.dump());
    Write("mf.json",
          canopy::Json{{"type", "MoveAndFade"}, {"fields", {{"_moveFadeProperties", moveFade}}}}.dump());
    const Pop* p = canopy::Content::Load<Pop>("p.json");
    const MoveAndFade* mf = canopy::Content::Load<MoveAndFade>("mf.json");
    ASSERT_TRUE(p && mf);
    // The whole record is compared, so a field that was lost, renamed or added on the way would
    // fail here.
    EXPECT_EQ(canopy::Content::WriteAsset(*p)["fields"]["_popProperties"], pop);
    EXPECT_EQ(canopy::Content::WriteAsset(*mf)["fields"]["_moveFadeProperties"], moveFade);
}

}  // namespace
}  // namespace QuorvelTools::Menus::testing
