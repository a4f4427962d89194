#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/content.h"
#include "platform/content/type_registry.h"
#include "platform/core/file_system.h"
#include "platform/core/rect_transform.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/render/texture_2d.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_module.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

// The target of the listeners bound in the test scenes.
class ClickCounter : public Behaviour {
public:
    void Down() { journal.push_back("down " + name()); }
    void Up() { journal.push_back("up " + name()); }
    void Click() { journal.push_back("click " + name()); }
    static inline std::vector<std::string> journal;

private:
    CANOPY_SERIALIZABLE(ClickCounter);
};

CANOPY_REGISTER_TYPE(ClickCounter, "UiTestClickCounter") {}
CANOPY_REGISTER_METHOD(ClickCounter, "Down", &ClickCounter::Down);
CANOPY_REGISTER_METHOD(ClickCounter, "Up", &ClickCounter::Up);
CANOPY_REGISTER_METHOD(ClickCounter, "Click", &ClickCounter::Click);

// A 1080 x 1920 canvas on a 540 x 960 screen (half a pixel per unit), with, back to front:
//   Back:   the whole canvas
//   Left:   the left half, raycast target off
//   Card:   centred 400 x 400 at (0, 300), with a button (id 21) inside that reacts to pointers
//   Ghost:  a 200 x 200 square at the centre under a group that blocks no raycasts
// and a second canvas, drawn on top, without a raycaster: Overlay covers everything yet is never hit.
constexpr const char* kScene = R"({"objects": [
  {"id": 1, "name": "Canvas", "rect": {},
   "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920]}},
                  {"type": "GraphicRaycaster"}],
   "children": [
     {"name": "Back", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "components": [{"type": "Image", "fields": {"color": [0.1, 0.1, 0.1, 1]}}]},
     {"name": "Left", "rect": {"anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
      "components": [{"type": "Image", "fields": {"raycastTarget": false}}]},
     {"name": "Card", "rect": {"sizeDelta": [400, 400], "anchoredPosition": [0, 300]},
      "components": [{"type": "Image"}],
      "children": [
        {"id": 20, "name": "Button", "rect": {"sizeDelta": [200, 100]},
         "components": [{"type": "Image"}, {"id": 21, "type": "EventTrigger", "fields": {
            "pointerDown": [{"target": {"ref": 30}, "method": "Down"}],
            "pointerUp": [{"target": {"ref": 30}, "method": "Up"}],
            "pointerClick": [{"target": {"ref": 30}, "method": "Click"}]}}]}]},
     {"name": "Ghost", "rect": {"sizeDelta": [200, 200]},
      "components": [{"type": "CanvasGroup", "fields": {"blocksRaycasts": false, "alpha": 0.5}}],
      "children": [{"name": "GhostImage", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    "components": [{"type": "Image"}]}]}]},
  {"name": "Overlay", "rect": {},
   "components": [{"type": "Canvas", "fields": {"sortingOrder": 5}}],
   "children": [{"name": "Veil", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                 "components": [{"type": "Image", "fields": {"color": [1, 1, 1, 0.25]}}]}]},
  {"id": 30, "name": "Counter", "components": [{"type": "UiTestClickCounter"}]}
]})";

class UiTest : public EngineFixture {
protected:
    UiTest() : script(Input::UseTouchSource<ScriptedTouchSource>()) {
        Content::SetRoot(content_.path());
        Screen::SetSize(540, 960);
        ClickCounter::journal.clear();
    }
    ~UiTest() override { Screen::SetSize(1080, 1920); }

    void Write(const std::string& name, const std::string& text) {
        ASSERT_FALSE(FileSystem::WriteFileAtomic(content_.File(name), text)) << name;
    }
    bool Load(const std::string& scene) {
        Write("scene.json", scene);
        Engine::ActivationBatch batch(engine());
        return Content::BuildScene("scene.json");
    }
    [[nodiscard]] std::string HitAt(Vector2 screen) {
        Graphic* g = UiModule::Get().Raycast(screen);
        return g ? g->name() : "none";
    }

    ScriptedTouchSource& script;
    TempDir content_;
};

TEST_F(UiTest, ScalerFitsTheCanvasAndRaycastsFollowDrawOrderAndGroupSettings) {
    ASSERT_TRUE(Load(kScene));
    Frame();
    auto* canvas = SceneObject::Find("Canvas")->GetComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    EXPECT_EQ(canvas->sceneObject().rectTransform()->rect().size(), (Vector2{1080, 1920}));

    // Screen pixels: the card spans x 170..370, y 505..705; the button x 220..320, y 580..630.
    const struct {
        Vector2 at;
        const char* hit;
    } cases[] = {
        {{270, 605}, "Button"},  // the button sits on the card
        {{180, 690}, "Card"},    // inside the card, outside the button
        {{270, 480}, "Back"},    // the ghost square above is under a group that blocks no raycasts
        {{100, 100}, "Back"},    // the left half draws but takes no raycasts
        {{500, 900}, "Back"},    // the overlay canvas has no raycaster
        {{-5, 100}, "none"},     // off the screen
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HitAt(c.at), c.hit) << c.at.x << "," << c.at.y;
    }

    // Deactivating the card uncovers what lay below at once.
    SceneObject::Find("Card")->SetActive(false);
    EXPECT_EQ(HitAt({270, 605}), "Back");
}

TEST_F(UiTest, PointerOverAnswersForEachFinger) {
    ASSERT_TRUE(Load(kScene));
    script.AddFrame({{0, {270, 605}}, {1, {-50, -50}}});
    Frame();
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(0));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(1));  // off the canvas
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(7));  // no such finger
    SceneObject::Find("Canvas")->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(0));
}

TEST_F(UiTest, ATapOnAButtonRunsItsBoundListenersAndADragAwayIsNoClick) {
    ASSERT_TRUE(Load(kScene));
    script.Press(0, {270, 605});
    script.Release(0);
    Frames(3);
    EXPECT_EQ(ClickCounter::journal,
              (std::vector<std::string>{"down Counter", "up Counter", "click Counter"}));

    ClickCounter::journal.clear();
    script.Press(0, {270, 605});
    script.MoveTo(0, {100, 100});
    script.Release(0);
    Frames(4);
    EXPECT_EQ(ClickCounter::journal, (std::vector<std::string>{"down Counter", "up Counter"}));
}

TEST_F(UiTest, ABindingToAnUnknownMethodRefusesTheFileAtItsPlace) {
    std::string scene = kScene;
    scene.replace(scene.find("\"Click\""), 7, "\"Explode\"");
    EXPECT_FALSE(Load(scene));
    bool named = false;
    for (const LogEntry& e : log.entries()) {
        named = named || (e.level == LogLevel::Error && e.message.find("scene.json") != std::string::npos &&
                          e.message.find("pointerClick/0/method") != std::string::npos &&
                          e.message.find("Explode") != std::string::npos);
    }
    EXPECT_TRUE(named) << "no error names the file, the place and the method";
    EXPECT_EQ(SceneObject::Find("Canvas"), nullptr);
}

TEST_F(UiTest, ACopiedTemplateBindsItsListenersToItsOwnCopies) {
    Write("button.json", R"({"root": {"id": 1, "name": "Button", "rect": {}, "components": [
        {"type": "EventTrigger", "fields": {"pointerClick": [{"target": {"ref": 2}, "method": "Click"}]}}],
        "children": [{"id": 2, "name": "Counter", "components": [{"type": "UiTestClickCounter"}]}]}})");
    SceneTemplate* t = Content::LoadTemplate("button.json");
    ASSERT_NE(t, nullptr);
    SceneObject& a = t->Instantiate();
    SceneObject& b = t->Instantiate();
    for (SceneObject* copy : {&a, &b}) {
        const auto& calls = copy->GetComponent<EventTrigger>()->pointerClick.persistentCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].target.Get(),
                  copy->transform().GetChild(0).sceneObject().GetComponent<ClickCounter>());
    }
}

// The fit keeps the scaler it found and skips the work while nothing it reads changed: each way
// its inputs change, announced or not, must still reach the canvas.
TEST_F(UiTest, CanvasRefitsWhenItsScalerOrTheScreenChanges) {
    ASSERT_TRUE(Load(kScene));
    Frame();
    auto& canvas = *SceneObject::Find("Canvas")->GetComponent<Canvas>();
    auto& overlay = *SceneObject::Find("Overlay")->GetComponent<Canvas>();
    auto scaler = [] { return SceneObject::Find("Canvas")->GetComponent<CanvasScaler>(); };
    const struct {
        const char* change;
        std::function<void()> apply;
        Canvas& canvas;
        float scale;
    } steps[] = {
        {"reference resolution written",
         [&] {
             scaler()->referenceResolution = {540, 960};
         },
         canvas, 1.0f},
        {"constant pixel size",
         [&] {
             scaler()->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
             scaler()->scaleFactor = 2.0f;
         },
         canvas, 2.0f},
        {"factor written", [&] { scaler()->scaleFactor = 4.0f; }, canvas, 4.0f},
        {"scaler disabled", [&] { scaler()->SetEnabled(false); }, canvas, 1.0f},
        {"scaler enabled", [&] { scaler()->SetEnabled(true); }, canvas, 4.0f},
        {"scaler destroyed", [&] { Object::Destroy(scaler()); }, canvas, 1.0f},
        {"scaler added", [&] { overlay.sceneObject().AddComponent<CanvasScaler>(); }, overlay, 0.5f},
        {"screen resized", [] { Screen::SetSize(1080, 1920); }, overlay, 1.0f},
    };
    for (const auto& step : steps) {
        step.apply();
        Frames(2);  // a destroyed scaler goes at the end of its frame
        EXPECT_FLOAT_EQ(step.canvas.scaleFactor(), step.scale) << step.change;
        const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
        EXPECT_EQ(step.canvas.sceneObject().rectTransform()->rect().size(), screen / step.scale)
            << step.change;
        EXPECT_FLOAT_EQ(step.canvas.canvasToScreen().MultiplyPoint3x4({1, 0, 0}).x - screen.x * 0.5f,
                        step.scale)
            << step.change;
    }
}

TEST_F(UiTest, ScalerMatchesWidthHeightOrABlendInLogSpace) {
    CanvasScaler s;
    s.referenceResolution = {1080, 1920};
    const struct {
        float w, h, match, scale;
    } cases[] = {
        {1080, 1920, 0.0f, 1.0f}, {540, 960, 0.5f, 0.5f},  {2160, 1920, 0.0f, 2.0f},
        {2160, 1920, 1.0f, 1.0f}, {2160, 960, 0.5f, 1.0f},
    };
    for (const auto& c : cases) {
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ScaleFor(c.w, c.h), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
    }
    s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    s.scaleFactor = 3.0f;
    EXPECT_EQ(s.ScaleFor(10, 10), 3.0f);
}

// The draw list as the renderer sees it.
class DrawListTest : public UiTest {
protected:
    DrawListTest() { UiModule::Get().SetBuildDrawList(true); }
    Image& MakeImage(Vector2 size) {
        SceneObject& root = SceneObject::CreateUI("Canvas");
        root.AddComponent<Canvas>();
        SceneObject& o = SceneObject::CreateUI("Image", &root.transform());
        o.rectTransform()->SetSizeDelta(size);
        return o.AddComponent<Image>();
    }
    [[nodiscard]] const UiDrawList& list() const { return UiModule::Get().drawList(); }
    // The covered area in screen pixels.
    [[nodiscard]] float Area() const {
        float area = 0.0f;
        for (std::size_t i = 0; i + 2 < list().indices.size(); i += 3) {
            const UiVertex& a = list().vertices[list().indices[i]];
            const UiVertex& b = list().vertices[list().indices[i + 1]];
            const UiVertex& c = list().vertices[list().indices[i + 2]];
            area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
        }
        return area;
    }
};

TEST_F(DrawListTest, HeadlessBuildsNothingUntilTheRendererAsks) {
    UiModule::Get().SetBuildDrawList(false);
    MakeImage({100, 100});
    Frame();
    EXPECT_TRUE(list().vertices.empty());
    EXPECT_EQ(list().version, 0u);
}

TEST_F(DrawListTest, FillsCoverTheirShareOfTheRectangle) {
    Image& image = MakeImage({100, 80});
    image.SetType(Image::Type::Filled);
    const struct {
        Image::FillMethod method;
        float amount;
    } cases[] = {
        {Image::FillMethod::Horizontal, 0.3f},  {Image::FillMethod::Vertical, 0.75f},
        {Image::FillMethod::Radial360, 0.125f}, {Image::FillMethod::Radial360, 0.625f},
        {Image::FillMethod::Radial360, 1.0f},   {Image::FillMethod::Horizontal, 0.0f},
    };
    for (const auto& c : cases) {
        image.SetFillMethod(c.method);
        image.SetFillAmount(c.amount);
        Frame();
        // Radial fills sweep by angle; at whole eighths the area is the same share.
        EXPECT_NEAR(Area(), 100 * 80 * c.amount, 0.5f) << static_cast<int>(c.method) << " " << c.amount;
    }
    // The first eighth of a radial fill runs from the top centre clockwise towards the top right
    // corner: it covers the triangle centre / top centre / top right.
    image.SetFillMethod(Image::FillMethod::Radial360);
    image.SetFillAmount(0.125f);
    Frame();
    float maxX = -1e9f, minX = 1e9f;
    for (const UiVertex& v : list().vertices) {
        maxX = std::max(maxX, v.x);
        minX = std::min(minX, v.x);
    }
    EXPECT_NEAR(minX, 270.0f, 1e-3f);  // the centre of the 540-wide screen
    EXPECT_NEAR(maxX, 320.0f, 1e-3f);  // the right edge
}

TEST_F(DrawListTest, ASteadyFrameKeepsTheListAndAChangeRebuildsIt) {
    Image& image = MakeImage({100, 100});
    Frame();
    const std::uint64_t built = list().version;
    EXPECT_EQ(list().indices.size(), 6u);
    Frames(3);
    EXPECT_EQ(list().version, built);

    image.SetColor({1, 0, 0, 1});
    Frame();
    EXPECT_GT(list().version, built);
    EXPECT_EQ(list().vertices[0].color, (Color{1, 0, 0, 1}));

    // A group above multiplies its alpha in; moving the parent moves the quad.
    SceneObject& canvas = *SceneObject::Find("Canvas");
    canvas.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    image.sceneObject().rectTransform()->SetAnchoredPosition({10, 0});
    Frame();
    EXPECT_FLOAT_EQ(list().vertices[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(list().vertices[0].x, 270.0f - 50.0f + 10.0f);

    image.sceneObject().SetActive(false);
    Frame();
    EXPECT_TRUE(list().indices.empty());
}

TEST_F(DrawListTest, TextIsLaidOutFromTheFontAndWrapsBetweenWords) {
    SceneObject& root = SceneObject::CreateUI("Canvas");
    root.AddComponent<Canvas>();
    SceneObject& o = SceneObject::CreateUI("Label", &root.transform());
    o.rectTransform()->SetSizeDelta({300, 200});
    Text& text = o.AddComponent<Text>();
    text.SetFontSize(40);
    text.SetText("Level 12");
    Frame();
    const Font& font = UiModule::Get().font();
    ASSERT_TRUE(font.loaded()) << "DejaVu Sans is missing (fonts-dejavu-core)";
    ASSERT_EQ(list().commands.size(), 1u);
    EXPECT_EQ(list().commands[0].texture, font.atlas());
    // Seven glyphs with ink (the space has none), each drawn as its outline and as itself.
    EXPECT_EQ(list().indices.size(), 2u * 7u * 6u);

    std::vector<Text::Line> lines;
    text.SetText("one two three four five six");
    text.Layout(font, 300, lines);
    ASSERT_GT(lines.size(), 1u);
    for (const Text::Line& l : lines) {
        EXPECT_LE(l.width, 300.0f);
        EXPECT_NE(text.text()[l.begin], ' ');  // a wrapped line starts at a word
    }
    text.SetWrap(false);
    text.Layout(font, 300, lines);
    EXPECT_EQ(lines.size(), 1u);
    text.SetText("a\nb");
    text.Layout(font, 300, lines);
    EXPECT_EQ(lines.size(), 2u);

    // Centred text sits around the rectangle's centre.
    text.SetText("WWW");
    text.SetAlignment(TextAnchor::MiddleCenter);
    Frame();
    float minX = 1e9f, maxX = -1e9f;
    for (const UiVertex& v : list().vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
    }
    EXPECT_NEAR((minX + maxX) * 0.5f, 270.0f, 3.0f);
}

TEST_F(DrawListTest, TextDrawsEveryOutlineUnderItsLettersAndFadesItWithThem) {
    SceneObject& root = SceneObject::CreateUI("Canvas");
    root.AddComponent<Canvas>();
    SceneObject& o = SceneObject::CreateUI("Label", &root.transform());
    o.rectTransform()->SetSizeDelta({400, 100});
    Text& text = o.AddComponent<Text>();
    text.SetFontSize(48);
    text.SetText("Hi!");
    Frame();
    ASSERT_TRUE(UiModule::Get().font().loaded()) << "DejaVu Sans is missing (fonts-dejavu-core)";
    constexpr std::size_t kGlyphs = 3;
    ASSERT_EQ(list().vertices.size(), 2 * kGlyphs * 4);
    ASSERT_EQ(list().commands.size(), 1u) << "outline and letters share the atlas: one draw";
    const Color outline = text.outlineColor();
    EXPECT_LT(outline.r + outline.g + outline.b, 0.6f) << "dark by default";
    EXPECT_EQ(outline.a, 1.0f);
    // Every outline comes before every letter (a letter's outline must not cover its neighbour),
    // and each grows its letter's quad by the margin on every side, at this size one baked pixel
    // to one screen pixel.
    const auto box = [&](std::size_t quad) {
        Rect r(list().vertices[quad * 4].x, list().vertices[quad * 4].y, 0, 0);
        r.width = list().vertices[quad * 4 + 2].x - r.x;
        r.height = list().vertices[quad * 4 + 2].y - r.y;
        return r;
    };
    for (std::size_t g = 0; g < kGlyphs; ++g) {
        EXPECT_EQ(list().vertices[g * 4].color, outline);
        EXPECT_EQ(list().vertices[(kGlyphs + g) * 4].color, text.color());
        const Rect grown = box(g);
        const Rect letter = box(kGlyphs + g);
        EXPECT_NEAR(letter.x - grown.x, Font::kOutlineMargin, 1e-3f);
        EXPECT_NEAR(grown.xMax() - letter.xMax(), Font::kOutlineMargin, 1e-3f);
        EXPECT_NEAR(letter.y - grown.y, Font::kOutlineMargin, 1e-3f);
        EXPECT_NEAR(grown.yMax() - letter.yMax(), Font::kOutlineMargin, 1e-3f);
    }

    // A fading label fades its outline with it; a group's alpha reaches both.
    text.SetColor({1, 1, 1, 0.5f});
    root.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    Frame();
    EXPECT_FLOAT_EQ(list().vertices[0].color.a, 0.25f);
    EXPECT_FLOAT_EQ(list().vertices[kGlyphs * 4].color.a, 0.25f);

    // No outline: the letters alone.
    text.SetOutlineColor({0, 0, 0, 0});
    Frame();
    EXPECT_EQ(list().vertices.size(), kGlyphs * 4);
}

TEST_F(DrawListTest, TheOutlineIsReadFromAScene) {
    ASSERT_TRUE(
        Load(R"({"objects": [{"id": 1, "name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}],
        "children": [{"id": 2, "name": "Label", "rect": {}, "components": [{"type": "Text",
        "fields": {"text": "x", "outlineColor": [0.2, 0.4, 0.6, 0.8]}}]}]}]})"));
    SceneObject* label = SceneObject::Find("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<Text>()->outlineColor(), (Color{0.2f, 0.4f, 0.6f, 0.8f}));
}

TEST_F(DrawListTest, AMissingFontIsReportedAndTheUiRunsWithoutText) {
    EXPECT_FALSE(UiModule::Get().LoadFont(content_.File("no-such-font.ttf")));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no-such-font.ttf"));
    SceneObject& root = SceneObject::CreateUI("Canvas");
    root.AddComponent<Canvas>();
    SceneObject::CreateUI("Label", &root.transform()).AddComponent<Text>().SetText("hello");
    SceneObject::CreateUI("Image", &root.transform()).AddComponent<Image>();
    Frames(2);
    EXPECT_EQ(list().indices.size(), 6u);  // the image alone
}

TEST(FontText, Utf8DecodesAndMalformedBytesReadAsQuestionMarks) {
    const struct {
        std::string text;
        std::u32string expected;
    } cases[] = {
        {"A\xC3\xA9", U"A\u00e9"},  // é, two bytes
        {"\xE2\x82\xAC", U"\u20ac"},
        {"\xFF"
         "b",
         U"?b"},
        {"\xC3", U"?"},  // cut short
    };
    for (const auto& c : cases) {
        std::u32string got;
        for (std::size_t i = 0; i < c.text.size();) {
            got.push_back(Font::NextCodePoint(c.text, i));
        }
        EXPECT_EQ(got, c.expected);
    }
}

// The grown copy of each glyph, in the atlas's other half: it covers all of the glyph's ink and
// reaches kOutlineSize baked pixels past it, fading out within the margin.
TEST(FontText, EachGlyphsGrownCopyCoversItsInkAndReachesTheOutlineSize) {
    Font font;
    ASSERT_TRUE(font.Load(Font::kDefaultPath)) << "DejaVu Sans is missing (fonts-dejavu-core)";
    const Texture2D& atlas = *font.atlas();
    const auto texel = [&](Rect uv) {
        return std::pair{static_cast<int>(std::lround(uv.x * static_cast<float>(atlas.width()))),
                         static_cast<int>(std::lround(uv.y * static_cast<float>(atlas.height())))};
    };
    const int margin = static_cast<int>(Font::kOutlineMargin);
    int inked = 0;
    for (char32_t c = Font::kFirstChar; c < Font::kFirstChar + Font::kCharCount; ++c) {
        const Font::Glyph& g = font.GlyphFor(c);
        const auto [fx, fy] = texel(g.uv);
        const auto [ox, oy] = texel(g.outlineUv);
        ASSERT_EQ(ox + margin, fx) << static_cast<int>(c);
        for (int y = 0; y < static_cast<int>(g.height); ++y) {
            for (int x = 0; x < static_cast<int>(g.width); ++x) {
                const float ink = atlas.GetPixel(fx + x, fy + y).a;
                inked += ink > 0.5f ? 1 : 0;
                ASSERT_GE(atlas.GetPixel(ox + margin + x, oy + margin + y).a, ink - 0.01f)
                    << "glyph " << static_cast<int>(c) << " at " << x << ", " << y;
            }
        }
    }
    EXPECT_GT(inked, 10000);

    // 'l' is one upright stroke: along its middle row, the ink's right edge, then the outline
    // solid for kOutlineSize - 1 texels and gone past the margin.
    const Font::Glyph& l = font.GlyphFor(U'l');
    const auto [lx, ly] = texel(l.outlineUv);
    const int row = ly + margin + static_cast<int>(l.height) / 2;
    const int right = lx + margin + static_cast<int>(l.width);  // first texel past the ink's box
    EXPECT_GT(atlas.GetPixel(right + static_cast<int>(Font::kOutlineSize) - 2, row).a, 0.95f);
    EXPECT_EQ(atlas.GetPixel(right + margin, row).a, 0.0f);
    EXPECT_EQ(atlas.GetPixel(lx + margin + static_cast<int>(l.width) + margin, row).a, 0.0f);
}

}  // namespace
}  // namespace canopy::testing
