// The UI walks its canvases only when something in them changed: every kind of change must reach
// the next frame's raycast and draw list, and a frame without one must walk nothing.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <string>

#include "platform/content/content.h"
#include "platform/core/file_system.h"
#include "platform/core/rect_transform.h"
#include "platform/core/scene_object.h"
#include "platform/input/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_module.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

// A 540 x 960 screen, one canvas unit a pixel, the canvas's centre at (270, 480). Back to front:
//   Back:            the whole screen
//   Panel (group, alpha 0.5):   200 x 200 at the centre, no graphic of its own
//     Top (group, alpha 1):     100 x 100 at the centre
//   Under, Over:     two 100 x 100 squares at (0, -300), screen (270, 180), Over drawn last
//   Side:            100 x 100 at (200, 0), screen (470, 480)
//   Label:           a text, 200 x 50 at (0, 300)
//   Hidden:          inactive, 100 x 100 at (-170, 300), screen (100, 780)
// and a second canvas below it (sorting order -1) with Cover, 50 x 50 at the centre.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}],
   "children": [
     {"name": "Back", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "components": [{"type": "Image"}]},
     {"name": "Panel", "rect": {"sizeDelta": [200, 200]},
      "components": [{"type": "CanvasGroup", "fields": {"alpha": 0.5}}],
      "children": [{"name": "Top", "rect": {"sizeDelta": [100, 100]},
                    "components": [{"type": "CanvasGroup"}, {"type": "Image"}]}]},
     {"name": "Under", "rect": {"sizeDelta": [100, 100], "anchoredPosition": [0, -300]},
      "components": [{"type": "Image"}]},
     {"name": "Over", "rect": {"sizeDelta": [100, 100], "anchoredPosition": [0, -300]},
      "components": [{"type": "Image"}]},
     {"name": "Side", "rect": {"sizeDelta": [100, 100], "anchoredPosition": [200, 0]},
      "components": [{"type": "Image"}]},
     {"name": "Label", "rect": {"sizeDelta": [200, 50], "anchoredPosition": [0, 300]},
      "components": [{"type": "Text", "fields": {"text": "ab"}}]},
     {"name": "Hidden", "active": false, "rect": {"anchoredPosition": [-170, 300]},
      "components": [{"type": "Image"}]}]},
  {"name": "Second", "rect": {},
   "components": [{"type": "Canvas", "fields": {"sortingOrder": -1}}, {"type": "GraphicRaycaster"}],
   "children": [{"name": "Cover", "rect": {"sizeDelta": [50, 50]}, "components": [{"type": "Image"}]}]}
]})";

// Gives each table case a freshly built scene and reduces the UI's state to strings: the name of
// the graphic hit, the alpha of a quad, the number of vertices. Because every probe returns a
// string, raycast and draw list cases can share one table and one comparison.
class UiChangeTest : public EngineFixture {
protected:
    // Boot and the resize case change the screen through static calls, so the size is put back to
    // 1080 x 1920 for whatever runs next in the process.
    ~UiChangeTest() override { Screen::SetSize(1080, 1920); }

    // Runs once per table case, so no change carries over into the next. The content root must
    // point at the temporary directory before BuildScene looks up scene.json by its relative name,
    // and the draw list must be switched on because AlphaAt and Vertices read it.
    void Boot() {
        RestartEngine();
        Content::SetRoot(content_.path());
        Screen::SetSize(540, 960);
        UiModule::Get().SetBuildDrawList(true);
        ASSERT_FALSE(FileSystem::WriteFileAtomic(content_.File("scene.json"), kScene));
        Engine::ActivationBatch batch(engine());
        ASSERT_TRUE(Content::BuildScene("scene.json"))
            << (log.entries().empty() ? "" : log.entries().back().message);
    }
    // Throws when the object is absent, because gtest's ASSERT macros need a function returning
    // void and this one returns a reference.
    static SceneObject& Named(const char* name) {
        SceneObject* o = SceneObject::Find(name);
        if (!o) {
            throw std::runtime_error(std::string("no object ") + name);
        }
        return *o;
    }
    // The named object must carry a T: the component pointer is dereferenced unchecked.
    template <class T>
    static T& Get(const char* name) {
        return *Named(name).GetComponent<T>();
    }
    static std::string HitAt(Vector2 at) {
        Graphic* g = UiModule::Get().Raycast(at);
        return g ? g->name() : "none";
    }
    // The alpha of the topmost quad of the draw list whose corners surround `at`.
    static std::string AlphaAt(Vector2 at) {
        // Each quad is four consecutive vertices, with 0 and 2 as opposite corners, lowest and
        // highest. Later quads are drawn on top, so the search runs from the end and the first
        // match is the topmost.
        const UiDrawList& list = UiModule::Get().drawList();
        // The test comes before the decrement, so the unsigned index stops cleanly after quad 0
        // and an empty list goes straight to "none".
        for (std::size_t q = list.vertices.size() / 4; q-- > 0;) {
            const UiVertex& lo = list.vertices[q * 4];
            const UiVertex& hi = list.vertices[q * 4 + 2];
            if (lo.x <= at.x && at.x <= hi.x && lo.y <= at.y && at.y <= hi.y) {
                return fmt::format("{:.2f}", lo.color.a);
            }
        }
        return "none";
    }
    static std::string Vertices() { return std::to_string(UiModule::Get().drawList().vertices.size()); }

    TempDir content_;
};

TEST_F(UiChangeTest, EachKindOfChangeShowsInTheNextFrameAndASteadyFrameWalksNothing) {
    const Vector2 centre{270, 480};
    const auto hitCentre = [=] { return HitAt(centre); };
    // Top's alpha is its colour's alpha times those of the groups above: 1 x 1 x 0.5 = 0.50. Panel
    // at 0.25 makes it 0.25; with Panel disabled or ignored, only Top's own 1.00 remains.
    const auto alphaCentre = [=] { return AlphaAt(centre); };
    const struct {
        const char* name;
        std::function<std::string()> probe;
        // An empty string means the value isn't fixed in advance: `before` then goes unchecked,
        // and `after` only has to differ from what was measured.
        std::string before;
        std::function<void()> change;
        std::string after;
    } cases[] = {
        {"graphic disabled", hitCentre, "Top", [] { Get<Image>("Top").SetEnabled(false); }, "Back"},
        {"object deactivated", hitCentre, "Top", [] { Named("Panel").SetActive(false); }, "Back"},
        {"object activated",
         [] {
             // Hidden's centre: 270 - 170 and 480 + 300. While it is inactive the point falls
             // through to Back.
             return HitAt({100, 780});
         },
         "Back", [] { Named("Canvas").transform().Find("Hidden")->sceneObject().SetActive(true); }, "Hidden"},
        {"parent changed",
         [] {
             // Side's centre. Reparented with false, Top keeps its zero offset and so lands here,
             // drawn over its new parent.
             return HitAt({470, 480});
         },
         "Side", [] { Named("Top").transform().SetParent(&Named("Side").transform(), false); }, "Top"},
        {"sibling order",
         [] {
             // Under and Over cover the same square, so only sibling order decides which one is
             // hit.
             return HitAt({270, 180});
         },
         "Over", [] { Named("Over").transform().SetAsFirstSibling(); }, "Under"},
        {"group alpha", alphaCentre, "0.50", [] { Get<CanvasGroup>("Panel").SetAlpha(0.25f); }, "0.25"},
        {"group ignores its parents", alphaCentre, "0.50",
         [] { Get<CanvasGroup>("Top").SetIgnoreParentGroups(true); }, "1.00"},
        {"group disabled", alphaCentre, "0.50", [] { Get<CanvasGroup>("Panel").SetEnabled(false); }, "1.00"},
        {"group blocks no raycasts", hitCentre, "Top",
         [] { Get<CanvasGroup>("Panel").SetBlocksRaycasts(false); }, "Back"},
        {"raycast target off", hitCentre, "Top", [] { Get<Image>("Top").SetRaycastTarget(false); }, "Back"},
        {"raycaster disabled", hitCentre, "Top", [] { Get<GraphicRaycaster>("Canvas").SetEnabled(false); },
         "Cover"},
        {"sorting order", hitCentre, "Top", [] { Get<Canvas>("Second").SetSortingOrder(5); }, "Cover"},
        {"canvas disabled", hitCentre, "Top", [] { Get<Canvas>("Canvas").SetEnabled(false); }, "Cover"},
        {"anchored position", hitCentre, "Top",
         [] {
             // Top now spans x 320 to 420, clear of 270. Panel has no graphic of its own, so Back
             // answers.
             Named("Top").rectTransform()->SetAnchoredPosition({100, 0});
         },
         "Back"},
        {"size",
         [] {
             // 30 right of the centre: inside Top at 100 wide (220 to 320), outside it at 20 wide
             // (260 to 280).
             return HitAt({300, 480});
         },
         "Top",
         [] {
             Named("Top").rectTransform()->SetSizeDelta({20, 20});
         },
         "Back"},
        {"pivot",
         [] {
             return HitAt({230, 480});
         },
         "Top",
         [] {
             // Top's lower left corner moves to the centre, so it spans x 270 to 370 and no longer
             // covers 230.
             Named("Top").rectTransform()->SetPivot({0, 0});
         },
         "Back"},
        {"anchors", hitCentre, "Top",
         [] {
             // Top's centre moves to Panel's upper right corner, (370, 580), so it starts at x 320
             // and y 530, past the probed point.
             Named("Top").rectTransform()->SetAnchorMin({1, 1});
             Named("Top").rectTransform()->SetAnchorMax({1, 1});
         },
         "Back"},
        {"parent scaled",
         [] {
             return HitAt({300, 480});
         },
         "Top",
         [] {
             // Only the parent changes, yet Top must shrink with it: 100 x 0.2 = 20 wide, 260 to
             // 280, which misses 300.
             Named("Panel").transform().SetLocalScale({0.2f, 0.2f, 1.0f});
         },
         "Back"},
        {"screen resized",
         [] {
             // Above the 960-high screen at first. At 1080 x 1920 the centre is (540, 960) and Top
             // reaches y 1010, so the same point hits it.
             return HitAt({540, 1000});
         },
         "none", [] { Screen::SetSize(1080, 1920); }, "Top"},
        {"graphic added",
         [] {
             // Inside Panel (170 to 370) but outside Top (220 to 320), so only a graphic on Panel
             // itself can take the hit.
             return HitAt({350, 480});
         },
         "Back", [] { Named("Panel").AddComponent<Image>(); }, "Panel"},
        {"graphic destroyed", hitCentre, "Top", [] { Object::Destroy(Get<Image>("Top")); }, "Back"},
        {"object destroyed", hitCentre, "Top", [] { Object::Destroy(Named("Panel")); }, "Back"},
        {"object made",
         [] {
             return HitAt({100, 480});
         },
         "Back",
         [] {
             SceneObject& o = SceneObject::CreateUI("Made", &Named("Canvas").transform());
             o.rectTransform()->SetAnchoredPosition({-170, 0});
             o.AddComponent<Image>();
         },
         "Made"},
        {"colour", alphaCentre, "0.50",
         [] {
             // The colour's own alpha multiplies with Panel's: 0.5 x 0.5 = 0.25.
             Get<Image>("Top").SetColor({1, 1, 1, 0.5f});
         },
         "0.25"},
        {"text", Vertices, "", [] { Get<Text>("Label").SetText("abcd"); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        Frame();
        const std::string before = c.probe();
        if (!c.before.empty()) {
            EXPECT_EQ(before, c.before);
        }
        const UiModule& ui = UiModule::Get();
        // The baselines are read after the first frame and the probe, so the work of building the
        // scene isn't charged to the steady frames.
        const std::uint64_t walks = ui.walkCount();
        const std::uint64_t layouts = ui.layoutCount();
        const std::uint64_t drawn = ui.drawList().version;
        Frames(2);
        EXPECT_EQ(ui.walkCount(), walks) << "a steady frame walked the canvases";
        EXPECT_EQ(ui.layoutCount(), layouts) << "a steady frame laid the UI out";
        EXPECT_EQ(ui.drawList().version, drawn) << "a steady frame built the draw list";

        c.change();
        // One frame has to be enough for the change to show.
        Frame();
        const std::string after = c.probe();
        if (c.after.empty()) {
            EXPECT_NE(after, before);
        } else {
            EXPECT_EQ(after, c.after);
        }
        // And once taken in, the change costs no more walks.
        const std::uint64_t walksAfter = ui.walkCount();
        // Both counters are read after the probe, so any walk its raycast sets off belongs to the
        // change and not to the idle frames that follow.
        const std::uint64_t layoutsAfter = ui.layoutCount();
        Frames(2);
        EXPECT_EQ(ui.walkCount(), walksAfter);
        EXPECT_EQ(ui.layoutCount(), layoutsAfter);
    }
}

// Many queries in a frame, as the bot's search for a button makes, walk the canvases once.
TEST_F(UiChangeTest, QueriesInAFrameShareOneWalk) {
    Boot();
    Frame();
    UiModule& ui = UiModule::Get();
    // No frame runs after this move, so the layout is still out of date when the first query
    // arrives.
    Named("Side").rectTransform()->SetAnchoredPosition({150, 0});
    const std::uint64_t layouts = ui.layoutCount();
    // 48 queries, y from 0 to 940. The first brings the layout up to date and the other 47 must
    // reuse it, hence exactly one more layout.
    for (int y = 0; y < 960; y += 20) {
        (void)ui.Raycast({270, static_cast<float>(y)});
    }
    EXPECT_EQ(ui.layoutCount(), layouts + 1);
    // A change between two queries is seen by the second.
    EXPECT_EQ(HitAt({270, 480}), "Top");
    // Again no frame runs in between: the raycast itself must notice the change.
    Named("Top").SetActive(false);
    EXPECT_EQ(HitAt({270, 480}), "Back");
}

}  // namespace
}  // namespace canopy::testing
