// What a player reads on the shipped screens, measured on rendered frames: the main scene drawn by
// the real renderer into an offscreen window of the default size (SDL's offscreen driver on Mesa's
// software renderer), so no display is needed.
//
// A text is found by drawing the same frame with and without it; its letters are the pixels of
// solid ink, and what surrounds them is a thin ring just past the letters' soft edge, which is
// where an eye tells a letter from what is behind it.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#endif

#include "game/ftue_trigger.h"
#include "game/menus/pause.h"
#include "platform/camera/camera.h"
#include "platform/core/scene_object.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/gl_window.h"
#include "platform/render/png_file.h"
#include "platform/ui/font.h"
#include "tests/game/main_scene_fixture.h"

namespace game::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
// Mesa's software driver keeps a little memory per context, and per program it compiles while
// drawing, that the leak checker cannot trace. Every frame of these tests draws, so the check is
// off for the whole test; the same game runs leak-checked in the tests without a context.
using DriverAllocations = __lsan::ScopedDisabler;
#else
struct DriverAllocations {
    DriverAllocations() {}
    ~DriverAllocations() {}
};
#endif

using canopy::Color;

// WCAG's relative luminance of an sRGB colour, and the contrast ratio of two of them.
float Luminance(Color c) {
    const auto linear = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}
float Contrast(Color a, Color b) {
    const float la = Luminance(a);
    const float lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

class ScreenTextTest : public MainSceneFixture {
protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    struct Shot {
        std::vector<std::uint8_t> rgba;  // rows from the top
        [[nodiscard]] Color At(int x, int y) const {
            const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
            return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
        }
    };
    struct Reading {
        std::string name;
        int letters = 0;        // pixels of solid ink
        float contrast = 0.0f;  // what nine in ten of the surrounding pixels reach against them
        float bare = 0.0f;      // the same, had the text no outline
    };

    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        canopy::gl::WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.hidden = true;
        settings.vsync = false;
        std::string error;
        ASSERT_TRUE(window_.Open(settings, error)) << error;
        renderer_ = &engine().Module<canopy::gl::GlRenderer>();
        ASSERT_TRUE(renderer_->Init(window_.isEs(), error)) << error;
        // Frames between the measured ones draw a single pixel: the world still runs, cheaply.
        renderer_->SetViewport(1, 1);
        script = &canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>();
        canopy::Screen::SetSize(kWidth, kHeight);
        canopy::Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
        ASSERT_TRUE(canopy::Content::UseBuildList());
        canopy::SceneManager::LoadScene(0);
        MainSceneFixture::Frame();
        if (const char* dir = std::getenv("CANOPY_TEST_SHOTS")) {
            shots_ = dir;
        }
        if (PassesTitle()) {
            ASSERT_TRUE(PassTitle());
            ASSERT_TRUE(WaitForLevel());
        }
    }
    // The tests start on the level, past the title screen, unless a fixture says otherwise.
    [[nodiscard]] virtual bool PassesTitle() const { return true; }
    void TearDown() override {
        if (renderer_) {
            renderer_->Shutdown();
        }
        EngineFixture::TearDown();
        window_.Close();
    }

    // Draws a frame in which no time passes, so two draws differ only by what the test changed.
    Shot Draw() {
        renderer_->SetViewport(kWidth, kHeight);
        MainSceneFixture::Frame(0.0);
        Shot f;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(renderer_->ReadPixels(f.rgba, w, h));
        renderer_->SetViewport(1, 1);
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        f.rgba.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
        return f;
    }
    // Writes the frame for a person to look at, when CANOPY_TEST_SHOTS names a folder.
    void Keep(const Shot& f, const std::string& name) const {
        if (!shots_.empty()) {
            std::string error;
            EXPECT_TRUE(canopy::PngFile::Write(shots_ + "/" + name + ".png", kWidth, kHeight, f.rgba, error))
                << error;
        }
    }

    // How the letters of `text` stand out from what surrounds them. The letters are the pixels
    // that the text changes and its outline does not (all the pixels it changes when it has none);
    // so a text dimmed under a shade is measured in the colour it shows.
    // `with` is the frame as it is.
    Reading Measure(canopy::Text& text, const Shot& with) {
        canopy::SceneObject& object = text.sceneObject();
        object.SetActive(false);
        const Shot without = Draw();
        object.SetActive(true);
        const Color outline = text.outlineColor();
        text.SetOutlineColor({0, 0, 0, 0});
        const Shot bare = Draw();
        text.SetOutlineColor(outline);
        const auto near = [](Color a, Color b) {
            constexpr float t = 0.04f;
            return std::fabs(a.r - b.r) < t && std::fabs(a.g - b.g) < t && std::fabs(a.b - b.b) < t;
        };
        std::vector<std::uint8_t> letter(static_cast<std::size_t>(kWidth) * kHeight, 0);
        Reading reading{object.name()};
        Color sum{0, 0, 0, 0};
        int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;  // the letters' box
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Color c = with.At(x, y);
                if (near(c, without.At(x, y))) {
                    continue;
                }
                if (near(c, bare.At(x, y))) {
                    letter[static_cast<std::size_t>(y) * kWidth + x] = 1;
                    ++reading.letters;
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 0};
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
            }
        }
        if (reading.letters == 0) {
            return reading;
        }
        const float n = static_cast<float>(reading.letters);
        const Color letters{sum.r / n, sum.g / n, sum.b / n, 1};
        // The ring: pixels whose nearest letter pixel is `ring` steps away (chessboard distance),
        // just past the soft edge, which widens as the glyphs are drawn larger than they were baked.
        const float magnified =
            text.fontSize() * (static_cast<float>(kHeight) / 1920.0f) / canopy::Font::kBakedSize;
        const int ring = 1 + static_cast<int>(std::ceil(magnified));
        const auto within = [&](int x, int y, int r) {
            for (int py = std::max(0, y - r); py <= std::min(kHeight - 1, y + r); ++py) {
                for (int px = std::max(0, x - r); px <= std::min(kWidth - 1, x + r); ++px) {
                    if (letter[static_cast<std::size_t>(py) * kWidth + px]) {
                        return true;
                    }
                }
            }
            return false;
        };
        std::vector<float> ratios;
        std::vector<float> bareRatios;
        for (int y = std::max(0, y0 - ring); y <= std::min(kHeight - 1, y1 + ring); ++y) {
            for (int x = std::max(0, x0 - ring); x <= std::min(kWidth - 1, x1 + ring); ++x) {
                if (within(x, y, ring) && !within(x, y, ring - 1)) {
                    ratios.push_back(Contrast(letters, with.At(x, y)));
                    bareRatios.push_back(Contrast(letters, bare.At(x, y)));
                }
            }
        }
        const auto tenth = [](std::vector<float>& v) {
            std::sort(v.begin(), v.end());
            return v.empty() ? 0.0f : v[v.size() / 10];
        };
        reading.contrast = tenth(ratios);
        reading.bare = tenth(bareRatios);
        return reading;
    }

    // The lowest row (from the top) that switching the objects off changes; -1 for none.
    int LowestChangedRow(const std::vector<canopy::SceneObject*>& objects) {
        for (canopy::SceneObject* o : objects) {
            o->SetActive(false);
        }
        const Shot without = Draw();
        for (canopy::SceneObject* o : objects) {
            o->SetActive(true);
        }
        const Shot with = Draw();
        Keep(with, "hud");
        for (int y = kHeight - 1; y >= 0; --y) {
            for (int x = 0; x < kWidth; ++x) {
                const Color a = with.At(x, y);
                const Color b = without.At(x, y);
                if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.06f) {
                    return y;
                }
            }
        }
        return -1;
    }

    // The texts of every screen, those that show now and those that do not.
    static std::vector<canopy::Text*> Texts() {
        canopy::SceneObject* menus = canopy::SceneObject::Find("MenuManager");
        EXPECT_NE(menus, nullptr);
        return menus ? menus->GetComponentsInChildren<canopy::Text>() : std::vector<canopy::Text*>{};
    }

    // Every text the frame shows: each draws letters that stand out by at least 4.5 : 1. Returns
    // the readings of the texts that drew anything.
    std::vector<Reading> CheckEveryText(const std::string& screen) {
        std::vector<Reading> seen;
        const Shot with = Draw();
        Keep(with, screen);
        for (canopy::Text* text : Texts()) {
            if (text->text().empty() || !text->enabled()) {
                continue;
            }
            const Reading r = Measure(*text, with);
            if (r.letters == 0) {
                continue;  // on a screen that is hidden
            }
            seen.push_back(r);
            EXPECT_GT(r.letters, 100) << screen << ": " << text->text();
            EXPECT_GE(r.contrast, 4.5f) << screen << ": \"" << text->text() << "\" against its surroundings";
            if (!shots_.empty()) {
                std::printf("%s: \"%s\" %.1f : 1 over %d letter pixels (%.1f : 1 without its outline)\n",
                            screen.c_str(), text->text().c_str(), static_cast<double>(r.contrast), r.letters,
                            static_cast<double>(r.bare));
            }
        }
        return seen;
    }
    static std::vector<std::string> Names(const std::vector<Reading>& readings) {
        std::vector<std::string> names;
        for (const Reading& r : readings) {
            names.push_back(r.name);
        }
        return names;
    }

    // Waits on the clock the menus use without drawing every sixtieth of a second.
    void Wait(double seconds) { Frames(static_cast<int>(seconds / 0.1 + 0.5), 0.1); }

    DriverAllocations driver_;  // first member: it outlives the context
    canopy::gl::GlWindow window_;
    canopy::gl::GlRenderer* renderer_ = nullptr;
    std::string shots_;
};

TEST_F(ScreenTextTest, TheTextsOfTheStartTutorialAndFailScreensStandOutFromWhatIsBehindThem) {
    // Waiting to start: the caption and the start hint over sky and sand.
    const std::vector<Reading> start = CheckEveryText("start");
    EXPECT_THAT(Names(start), ::testing::IsSupersetOf({"Level", "StartHint"}));
    // The measure itself: without its outline the white caption over the pale sky is unreadable.
    for (const Reading& r : start) {
        if (r.name == "Level") {
            EXPECT_LT(r.bare, 3.0f);
        }
    }

    // Running, then the first tutorial hint over the slowed world.
    script->Press(0, {270, 480});
    script->Release(0);
    Frames(3);
    ASSERT_EQ(PlayerController::Instance()->State(), ECharacterState::Running);
    Frames(30);
    EXPECT_THAT(Names(CheckEveryText("running")), ::testing::Contains("Level"));
    auto* player = PlayerController::Instance();
    auto* step = player->sceneObject().parentObject()->GetComponentInChildren<FtueTrigger>();
    ASSERT_NE(step, nullptr) << "the first level teaches";
    const canopy::Vector3 at = step->transform().position();
    const canopy::Vector3 p = player->playerRigidbody->position();
    player->playerRigidbody->SetPosition({p.x, p.y, at.z - 2.0f});
    ASSERT_TRUE(FramesUntil([&] { return Shown(Screens().FTUE()); }, 240));
    EXPECT_THAT(Names(CheckEveryText("tutorial")), ::testing::IsSupersetOf({"Hint", "Level"}));
    Screens().FTUE<Menus::FTUE>()->HideEvent();
    Wait(1.0);

    // Falling into the gap: the fail screen.
    DropIntoGap();
    Wait(3.0);
    ASSERT_TRUE(Shown(Screens().Fail()));
    EXPECT_THAT(Names(CheckEveryText("fail")), ::testing::IsSupersetOf({"Title", "Label", "Level"}));
}

// Run to the finish: the win screen over the world, and the HUD under its shade; then the
// loading screen.
TEST_F(ScreenTextTest, TheTextsOfTheWinAndLoadingScreensStandOutFromWhatIsBehindThem) {
    script->Press(0, {270, 480});
    script->Release(0);
    Frames(3);
    MoveToFinish();
    Wait(5.0);
    ASSERT_TRUE(Shown(Screens().Win()));
    EXPECT_THAT(Names(CheckEveryText("win")), ::testing::IsSupersetOf({"Title", "Label", "Level"}));

    // The loading screen that comes next: its title over its own backdrop.
    Screens().Loading()->ShowImmediately();
    MainSceneFixture::Frame();
    EXPECT_THAT(Names(CheckEveryText("loading")), ::testing::ElementsAre("Title"));
}

// The pause screen over the running level: its title and every button's label.
TEST_F(ScreenTextTest, TheTextsOfThePauseScreenStandOutFromWhatIsBehindThem) {
    script->Press(0, {270, 480});
    script->Release(0);
    Frames(30);
    ASSERT_EQ(PlayerController::Instance()->State(), ECharacterState::Running);
    canopy::Input::PressBack();
    ASSERT_TRUE(FramesUntil([] { return Shown(Menus::Pause::Current()); }, 120));
    const std::vector<std::string> pause = Names(CheckEveryText("pause"));
    EXPECT_THAT(pause, ::testing::IsSupersetOf({"Title", "Label", "Level"}));
    // Resume, restart and the two switches: four labels on their buttons.
    EXPECT_EQ(std::count(pause.begin(), pause.end(), std::string("Label")), 4);
}

// The title screen at the start, over the first level while it loads.
class TitleScreenTextTest : public ScreenTextTest {
protected:
    [[nodiscard]] bool PassesTitle() const override { return false; }

    // Pixels of the frame that the given texts draw: the frame with them against the frame with
    // those of them that are on switched off.
    std::vector<std::uint8_t> DrawnBy(const std::vector<canopy::Text*>& texts, const Shot& with) {
        std::vector<canopy::Text*> on;
        for (canopy::Text* t : texts) {
            if (t->enabled()) {
                on.push_back(t);
                t->SetEnabled(false);
            }
        }
        const Shot without = Draw();
        for (canopy::Text* t : on) {
            t->SetEnabled(true);
        }
        std::vector<std::uint8_t> drawn(static_cast<std::size_t>(kWidth) * kHeight, 0);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Color a = with.At(x, y);
                const Color b = without.At(x, y);
                drawn[static_cast<std::size_t>(y) * kWidth + x] =
                    std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.03f ? 1 : 0;
            }
        }
        return drawn;
    }
    // The pixels within `r` steps (chessboard distance) of a marked one: texts that near each
    // other read as one jumble.
    static std::vector<std::uint8_t> Widened(const std::vector<std::uint8_t>& marked, int r) {
        const auto at = [](int x, int y) { return static_cast<std::size_t>(y) * kWidth + x; };
        std::vector<std::uint8_t> rows(marked.size(), 0);
        std::vector<std::uint8_t> out(marked.size(), 0);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                for (int d = std::max(0, x - r); d <= std::min(kWidth - 1, x + r) && !rows[at(x, y)]; ++d) {
                    rows[at(x, y)] = marked[at(d, y)];
                }
            }
        }
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                for (int d = std::max(0, y - r); d <= std::min(kHeight - 1, y + r) && !out[at(x, y)]; ++d) {
                    out[at(x, y)] = rows[at(x, d)];
                }
            }
        }
        return out;
    }
};

TEST_F(TitleScreenTextTest, TheTextsOfTheTitleStandOutFromItsBackdrop) {
    ASSERT_TRUE(FramesUntil([] { return Menus::Title::WaitsForTap(); }));
    EXPECT_THAT(Names(CheckEveryText("title")), ::testing::IsSupersetOf({"Name", "Tagline", "TapHint"}));
}

// As the title fades out over the level, no text of the title and no text of the screens beneath
// (the start hint, the caption) are drawn over one another, or close enough to run together, in
// any frame.
TEST_F(TitleScreenTextTest, NoTextOfTheTitleIsDrawnOverATextBeneathWhileItFades) {
    ASSERT_TRUE(FramesUntil([] { return Menus::Title::WaitsForTap(); }));
    canopy::SceneObject* startHint = canopy::SceneObject::Find("StartHint");
    ASSERT_NE(startHint, nullptr);
    ASSERT_NE(startHint->GetComponent<canopy::Text>(), nullptr);
    std::vector<canopy::Text*> ours;
    std::vector<canopy::Text*> beneath;
    for (canopy::Text* text : Texts()) {
        const bool onTitle = text->GetComponentInParent<Menus::Title>() != nullptr;
        (onTitle ? ours : beneath).push_back(text);
    }
    ASSERT_FALSE(ours.empty());
    script->Press(0, {270, 480});
    script->Release(0);
    int frames = 0;
    int fading = 0;
    bool hintSeen = false;
    for (; frames < 60 && (Menus::Title::IsUp() || frames < 3 || !hintSeen); ++frames) {
        MainSceneFixture::Frame();
        const Shot with = Draw();
        const std::vector<std::uint8_t> byTitle = DrawnBy(ours, with);
        const std::vector<std::uint8_t> byOthers = Widened(DrawnBy(beneath, with), 4);
        int both = 0;
        int titleDrawn = 0;
        for (std::size_t i = 0; i < byTitle.size(); ++i) {
            both += byTitle[i] && byOthers[i] ? 1 : 0;
            titleDrawn += byTitle[i];
        }
        fading += Menus::Title::IsUp() && titleDrawn > 0 ? 1 : 0;
        hintSeen = hintSeen || (!Menus::Title::IsUp() && startHint->GetComponent<canopy::Text>()->enabled());
        EXPECT_EQ(both, 0) << "frame " << frames
                           << " of the fade: pixels where a title text is drawn over "
                              "or right next to a text beneath it";
        if (both > 0) {
            Keep(with, "fade");
        }
    }
    EXPECT_GT(fading, 3) << "frames of the title's fade seen";
    EXPECT_TRUE(hintSeen) << "the start hint shows once the title has gone";
}

// The HUD keeps to the top band: what lies ahead on the track, up to beyond two seconds of the
// fastest running, shows below it, obstacles' bodies included.
TEST_F(ScreenTextTest, TheTrackAheadShowsBelowTheHud) {
    script->Press(0, {270, 480});
    script->Release(0);
    Frames(30);
    ASSERT_EQ(PlayerController::Instance()->State(), ECharacterState::Running);
    canopy::SceneObject* caption = canopy::SceneObject::Find("Level");
    canopy::SceneObject* bar = canopy::SceneObject::Find("ProgressBack");
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(bar, nullptr);
    const int hud = LowestChangedRow({caption, bar});
    ASSERT_GT(hud, 0) << "the HUD draws";
    EXPECT_LT(hud, kHeight / 10) << "the HUD stays in the top tenth of the screen";

    auto* player = PlayerController::Instance();
    const canopy::Camera* camera = canopy::Camera::main();
    ASSERT_NE(camera, nullptr);
    const float fastest = player->defaultSpeed;
    const canopy::Vector3 feet = player->playerRigidbody->position() - canopy::Vector3{0.0f, 0.9f, 0.0f};
    // Ahead by seconds of running, at heights where the obstacles have their bodies: along the
    // track as far as it goes, and two seconds off a fan's hub and a cloud's underside. (Further
    // off, whatever stands above the track closes in on the horizon near the top of the screen.)
    const struct {
        float seconds;
        float height;
    } ahead[] = {{1, 0}, {2, 0}, {3, 0}, {5, 0}, {8, 0}, {1, 2.6f}, {2, 2.6f}, {1, 4}, {2, 4}};
    for (const auto& a : ahead) {
        const canopy::Vector3 at = feet + canopy::Vector3{0.0f, a.height, fastest * a.seconds};
        const canopy::Vector3 screen = camera->WorldToScreenPoint(at);
        const float row = static_cast<float>(kHeight) - screen.y;
        EXPECT_GT(screen.z, 0.0f);
        EXPECT_GT(row, static_cast<float>(hud) + 4.0f)
            << a.seconds << " s ahead, " << a.height << " m up: row " << row << " is under the HUD (to row "
            << hud << ")";
        if (!shots_.empty()) {
            std::printf("%.0f s ahead, %.1f m up: row %.0f; the HUD ends at row %d\n",
                        static_cast<double>(a.seconds), static_cast<double>(a.height),
                        static_cast<double>(row), hud);
        }
    }
    // The finish line, far off down the track, too.
    auto* end = player->sceneObject().parentObject()->GetComponentInChildren<EndLine>();
    ASSERT_NE(end, nullptr);
    const canopy::Vector3 finish = camera->WorldToScreenPoint(end->transform().position());
    EXPECT_GT(static_cast<float>(kHeight) - finish.y, static_cast<float>(hud) + 4.0f);
}

}  // namespace
}  // namespace game::testing
