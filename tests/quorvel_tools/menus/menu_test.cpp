#include <gtest/gtest.h>

#include <functional>

#include "platform/core/object_pool.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_module.h"
#include "quorvel_tools/menus/transitions/transition.h"
#include "tests/quorvel_tools/menus/menu_test_fixture.h"

namespace QuorvelTools::Menus::testing {
namespace {

using States = Menu::States;

// Show and hide on menu A, from a given state, with and without transitions: what runs at the
// call, what runs when the transition ends, and where the menu ends up.
TEST_F(MenuFixture, ShowAndHideFollowTheStateTable) {
    const struct Case {
        const char* name;
        const char* aFields;  // menu A's own transitions
        std::function<void(MenuFixture&)> before;
        std::function<void(MenuFixture&)> act;
        Journal atCall;
        Journal atEnd;  // after the transitions have run out
        States end;
    } cases[] = {
        {"show, no transition",
         "",
         nullptr,
         [](MenuFixture& f) { f.menu("A").Show(f.Note("cb")); },
         {"A OnShowStart Shown on", "event ShowStart", "cb", "A OnShowEnd Shown on", "event ShowEnd"},
         {},
         States::Shown},
        {"show through a fade: start hooks before activation",
         R"("transitionIn": {"path": "fade_in.json"})",
         nullptr,
         [](MenuFixture& f) { f.menu("A").Show(f.Note("cb")); },
         {"A OnShowStart Show off", "event ShowStart"},
         {"cb", "A OnShowEnd Shown on", "event ShowEnd"},
         States::Shown},
        {"hide through a fade",
         R"("transitionOut": {"path": "fade_out.json"})",
         [](MenuFixture& f) { f.menu("A").ShowImmediately(); },
         [](MenuFixture& f) { f.menu("A").Hide(f.Note("cb")); },
         {"A OnHideStart Hide on", "event HideStart"},
         {"cb", "A OnHideEnd Hidden off", "event HideEnd"},
         States::Hidden},
        {"hide, no transition: deactivated before anything runs",
         "",
         [](MenuFixture& f) { f.menu("A").ShowImmediately(); },
         [](MenuFixture& f) { f.menu("A").Hide(f.Note("cb")); },
         {"A OnHideStart Hidden off", "event HideStart", "cb", "A OnHideEnd Hidden off", "event HideEnd"},
         {},
         States::Hidden},
        {"show on a shown menu: hooks and callback only",
         R"("transitionIn": {"path": "fade_in.json"})",
         [](MenuFixture& f) { f.menu("A").ShowImmediately(); },
         [](MenuFixture& f) { f.menu("A").Show(f.Note("cb")); },
         {"A OnShowStart Shown on", "event ShowStart", "cb", "A OnShowEnd Shown on", "event ShowEnd"},
         {},
         States::Shown},
        {"hide on a hidden menu",
         R"("transitionOut": {"path": "fade_out.json"})",
         nullptr,
         [](MenuFixture& f) { f.menu("A").Hide(f.Note("cb")); },
         {"A OnHideStart Hidden off", "event HideStart", "cb", "A OnHideEnd Hidden off", "event HideEnd"},
         {},
         States::Hidden},
        {"show while hiding: the hide goes on",
         R"("transitionOut": {"path": "fade_out.json"})",
         [](MenuFixture& f) {
             f.menu("A").ShowImmediately();
             f.menu("A").Hide();
         },
         [](MenuFixture& f) { f.menu("A").Show(f.Note("cb")); },
         {"A OnShowStart Hide on", "event ShowStart", "cb", "A OnShowEnd Hide on", "event ShowEnd"},
         {"A OnHideEnd Hidden off", "event HideEnd"},
         States::Hidden},
        {"hide while showing: the show goes on",
         R"("transitionIn": {"path": "fade_in.json"})",
         [](MenuFixture& f) { f.menu("A").Show(); },
         [](MenuFixture& f) { f.menu("A").Hide(f.Note("cb")); },
         {"A OnHideStart Show on", "event HideStart", "cb", "A OnHideEnd Show on", "event HideEnd"},
         {"A OnShowEnd Shown on", "event ShowEnd"},
         States::Shown},
        {"show-immediately interrupts nothing: the hide's completion still runs",
         R"("transitionOut": {"path": "fade_out.json"})",
         [](MenuFixture& f) {
             f.menu("A").ShowImmediately();
             f.menu("A").Hide(f.Note("late"));
         },
         [](MenuFixture& f) { f.menu("A").ShowImmediately(); },
         {"A OnShowStart Shown on", "event ShowStart", "A OnShowEnd Shown on", "event ShowEnd"},
         {"late", "A OnHideEnd Hidden off", "event HideEnd"},
         States::Hidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        script = &canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>();
        canopy::Content::SetRoot(content_.path());
        ASSERT_TRUE(Load(c.aFields));
        if (c.before) {
            c.before(*this);
        }
        Take();
        c.act(*this);
        EXPECT_EQ(Take(), c.atCall);
        Steps(6);
        EXPECT_EQ(Take(), c.atEnd);
        EXPECT_EQ(menu("A").State(), c.end);
        EXPECT_EQ(menu("A").sceneObject().activeSelf(), c.end == States::Shown);
        EXPECT_FALSE(manager().IsBlocked());
    }
}

TEST_F(MenuFixture, InitialisationShowsOrHidesWithoutHooks) {
    ASSERT_TRUE(Load());
    EXPECT_EQ(menu("A").State(), States::Hidden);
    EXPECT_FALSE(menu("A").sceneObject().activeSelf());
    EXPECT_EQ(menu("B").State(), States::Shown);
    EXPECT_TRUE(menu("B").sceneObject().activeSelf());
    // The menu list reaches the screens by their class; a wrong class reads as none.
    EXPECT_EQ(manager().MenuList().Game<ProbeMenu>(), &menu("A"));
    EXPECT_EQ(manager().MenuList().Win(), &menu("B"));
    EXPECT_EQ(manager().MenuList().Fail(), nullptr);
    EXPECT_EQ(manager().MenuList().Game<MenuManager>(), nullptr);
    EXPECT_EQ(manager().GetMenu<ProbeMenu>(), &menu("A"));  // the first in the hierarchy
    EXPECT_EQ(manager().GetMenu("Nope"), nullptr);
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Error, "Unable to find menu Nope!"));
}

TEST_F(MenuFixture, ShowImmediatelyClosingShownMenusHidesTheOthersAtOnce) {
    ASSERT_TRUE(Load());
    menu("A").ShowImmediately(Note("cb"), true);
    EXPECT_EQ(Take(), (Journal{"B OnHideStart Hidden off", "event HideStart", "B OnHideEnd Hidden off",
                               "event HideEnd", "A OnShowStart Shown on", "event ShowStart", "cb",
                               "A OnShowEnd Shown on", "event ShowEnd"}));
    EXPECT_EQ(manager().ShownOrAlmostMenus(), (std::vector<Menu*>{&menu("A")}));
}

TEST_F(MenuFixture, ShowClosingItselfWithAHideTransitionEndsHidden) {
    ASSERT_TRUE(Load(R"("transitionOut": {"path": "fade_out.json"})"));
    menu("A").ShowImmediately();
    menu("A").Show(Note("cb"), true);
    Steps(6);
    EXPECT_EQ(menu("A").State(), States::Hidden);  // it was hiding when the show looked at it
    EXPECT_EQ(menu("B").State(), States::Hidden);
}

TEST_F(MenuFixture, HideAllMenusCallsBackOnceAfterTheLongestHide) {
    ASSERT_TRUE(Load(R"("transitionOut": {"path": "fade_long.json"})",
                     R"("transitionOut": {"path": "fade_out.json"})"));
    menu("A").ShowImmediately();
    int calls = 0;
    manager().HideAllMenus([&] { ++calls; });
    EXPECT_EQ(manager().BlockCount(), 2);  // each hiding menu holds a block
    Steps(4);                              // 0.25 s: B's default fade is over, A's own is not
    EXPECT_EQ(menu("B").State(), States::Hidden);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(manager().IsBlocked());
    Steps(4);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(manager().IsBlocked());
    Steps(4);
    EXPECT_EQ(calls, 1);
    // Without transitions every step runs inside the call.
    menu("B").ShowImmediately();
    manager().SetTransitionOut(nullptr);
    int immediate = 0;
    manager().HideAllMenus([&] { ++immediate; });
    EXPECT_EQ(immediate, 1);
    // With nothing shown there is nothing to wait for.
    manager().HideAllMenus([&] { ++immediate; });
    EXPECT_EQ(immediate, 2);
}

TEST_F(MenuFixture, TheHideTransitionReturnsTheBodyToItsStartValues) {
    ASSERT_TRUE(Load(R"("transitionOut": {"path": "fade_out.json"})"));
    menu("A").ShowImmediately();
    menu("A").Hide();
    Steps(2);
    EXPECT_LT(alpha("A"), 1.0f);
    Steps(4);
    EXPECT_EQ(menu("A").State(), States::Hidden);
    EXPECT_EQ(alpha("A"), 1.0f);  // ready to be shown at once
}

TEST_F(MenuFixture, BlocksAreCountedAndNeverGoNegative) {
    ASSERT_TRUE(Load());
    canopy::SceneObject* blocker = manager().Blocker();
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(blocker->name(), "Blocker");
    EXPECT_EQ(blocker->GetComponent<canopy::Canvas>()->sortingOrder(), 999999);
    EXPECT_EQ(blocker->GetComponent<canopy::Image>()->color(), (canopy::Color{0, 0, 0, 0}));
    EXPECT_FALSE(blocker->activeSelf());

    manager().Block();
    manager().Block();
    manager().Unblock();
    EXPECT_TRUE(blocker->activeSelf());
    manager().Unblock();
    EXPECT_FALSE(blocker->activeSelf());
    manager().Unblock();
    EXPECT_EQ(manager().BlockCount(), 0);
    for (int i = 0; i < 3; ++i) {
        manager().Block();
    }
    manager().Unblock(true);
    EXPECT_EQ(manager().BlockCount(), 0);
    EXPECT_FALSE(blocker->activeSelf());
}

TEST_F(MenuFixture, ATapDuringATransitionDoesNothingAndOneAfterItClicks) {
    ASSERT_TRUE(Load(R"("transitionIn": {"path": "fade_in.json"})"));
    menu("A").Show();
    ASSERT_TRUE(manager().IsBlocked());
    Take();
    script->Press(0, {540, 960});
    script->Release(0);
    Steps(2);
    EXPECT_EQ(Take(), Journal{});  // the blocker took the tap
    Steps(4);
    ASSERT_FALSE(manager().IsBlocked());
    Take();
    script->Press(0, {540, 960});
    script->Release(0);
    Steps(3);
    EXPECT_EQ(Take(), Journal{"click"});  // A's button, the top of the two menus
}

TEST_F(MenuFixture, AReplacedTransitionGivesBackItsBlock) {
    ASSERT_TRUE(
        Load(R"("transitionIn": {"path": "fade_in.json"}, "transitionOut": {"path": "fade_out.json"})"));
    menu("A").Show();
    menu("A").ShowImmediately();  // the fade goes on
    menu("A").Hide();             // and is replaced by the hide
    EXPECT_EQ(manager().BlockCount(), 1);
    Steps(6);
    EXPECT_EQ(menu("A").State(), States::Hidden);
    EXPECT_FALSE(manager().IsBlocked());
}

// A menu shown and hidden through its transitions again and again builds each in the storage the
// manager keeps for it: after the first round no block of the pool is taken, and every callback
// still runs once, in order.
TEST_F(MenuFixture, TransitionsPlayedAgainTakeNothingFromThePool) {
    ASSERT_TRUE(
        Load(R"("transitionIn": {"path": "fade_in.json"}, "transitionOut": {"path": "fade_out.json"})"));
    int shows = 0;
    int hides = 0;
    auto round = [&] {
        menu("A").Show([&] { ++shows; });
        Steps(8);
        menu("A").Hide([&] { ++hides; });
        Steps(8);
    };
    round();
    const std::uint64_t before = canopy::detail::PoolAllocationCount();
    for (int i = 0; i < 3; ++i) {
        round();
    }
    EXPECT_EQ(canopy::detail::PoolAllocationCount(), before);
    EXPECT_EQ(shows, 4);
    EXPECT_EQ(hides, 4);
    EXPECT_EQ(menu("A").State(), States::Hidden);
    EXPECT_FALSE(manager().IsBlocked());
}

TEST_F(MenuFixture, AMenuDestroyedDuringItsTransitionGivesBackItsBlock) {
    ASSERT_TRUE(Load(R"("transitionIn": {"path": "fade_in.json"})"));
    auto* fadeOut = canopy::Content::Load<Transitions::Transition>("fade_out.json");
    ASSERT_NE(fadeOut, nullptr);
    for (const char* name : {"A", "B"}) {
        SCOPED_TRACE(name);
        Menu& m = menu(name);
        bool called = false;
        if (m.State() == States::Hidden) {
            m.Show([&] { called = true; });  // A, through its own fade in
        } else {
            m.Hide([&] { called = true; }, fadeOut);  // B, shown at init
        }
        ASSERT_EQ(manager().BlockCount(), 1);
        canopy::Object::Destroy(m.sceneObject());
        Steps(8);
        EXPECT_FALSE(manager().IsBlocked());  // otherwise every tap is refused for good
        EXPECT_FALSE(called);                 // nothing of the gone menu runs
    }
}

TEST_F(MenuFixture, InvisibleModeDrivesTheOverrideGroupOfListedMenus) {
    ASSERT_TRUE(Load(R"("overrideGroup": {"ref": 14}, "InInvisibleList": true)"));
    manager().SetInvisibleMode(true);
    EXPECT_EQ(alpha("A"), 0.0f);
    EXPECT_EQ(alpha("B"), 1.0f);  // not listed, and without an override group
    EXPECT_EQ(menu("A").State(), States::Hidden);
    manager().SetInvisibleMode(false);
    EXPECT_EQ(alpha("A"), 1.0f);
    menu("B").SetInvisibleMode(true);  // no override group: only the flag
    EXPECT_TRUE(menu("B").InvisibleMode());
    EXPECT_EQ(alpha("B"), 1.0f);
}

TEST_F(MenuFixture, BadMenuContentIsReportedAndNothingCrashes) {
    // A menu list entry that is not a menu refuses the file at its place.
    EXPECT_FALSE(Load("", R"("menuList": {"game": {"ref": 90}})"));
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Error, "menuList/game"));
    // A transition file that does not exist.
    EXPECT_FALSE(Load(R"("transitionIn": {"path": "missing.json"})"));
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Error, "missing.json"));

    // A menu outside any manager is never initialised: Show runs its hooks and leaves it be.
    ASSERT_TRUE(Load());
    canopy::SceneObject& stray = canopy::SceneObject::CreateUI("Stray");
    auto& m = stray.AddComponent<ProbeMenu>();
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Error, "\"Stray\" is not under a MenuManager"));
    Take();
    m.Show(Note("cb"));
    EXPECT_EQ(Take(), (Journal{"Stray OnShowStart NotInit on", "cb", "Stray OnShowEnd NotInit on"}));
    EXPECT_EQ(m.State(), States::NotInit);
    m.ShowImmediately();
    EXPECT_EQ(m.State(), States::Shown);
}

}  // namespace
}  // namespace QuorvelTools::Menus::testing
