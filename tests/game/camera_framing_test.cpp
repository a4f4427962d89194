#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/autoplay_run.h"
#include "game/camera_clearance.h"
#include "game/obstacle.h"
#include "game/world_bounds.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/math/matrix4x4.h"
#include "platform/physics/collider.h"
#include "platform/render/effect_visuals.h"
#include "platform/render/mesh_renderer.h"
#include "tests/game/main_scene_fixture.h"

namespace game::testing {
namespace {

using canopy::Vector3;
using QuorvelTools::Menus::Menu;

constexpr int kShippedLevels = 12;

bool Hidden(const Menu* menu) {
    return !menu || menu->State() == Menu::States::Hidden;
}

// Watches every frame of the bot's runs from the rendering camera, as the renderer places it: the
// runner's drawn bounds must project inside the viewport with nothing solid between the eye and
// any part of the figure, and the eye must be inside no solid collider and no obstacle's visual,
// from the moment the level shows until the win or fail screen covers it. The eye must also move
// and turn smoothly: in no frame much further than the runner or the brain's own shot moved, and
// turning in no frame much more than the shot turned (the blend to the finish camera is the
// brain's).
class CameraWatch {
public:
    // The most the eye may move in a frame: twice what the runner or the brain's shot moved (the
    // rises and drops before a step or a cloud, the swing out to watch a fall, a blend that passes
    // near the runner all go with them), and 1.8 m/s more.
    static constexpr float kMoveShare = 2.0f;
    static constexpr float kExtraMovePerFrame = 0.03f;
    // The most the aim may turn in a frame beyond twice the shot's own turn: 1.5 degrees, 90 a
    // second, enough for the clearance to swing round an edge and not a snap.
    static constexpr float kExtraTurnPerFrame = 1.5f;

    // Frames with one kind of fault, and the first of them for the message.
    struct Faults {
        int frames = 0;
        std::string first;
    };
    struct Level {
        int frames = 0;
        Faults outOfFrame;
        Faults insideSomething;
        Faults hidden;
        Faults barsAtTheLens;
        Faults jumps;
        Faults snaps;
        float fallView = 0.0f;   // how far the fall view swung in, at most
        float worstJump = 0.0f;  // metres beyond twice what the runner or the shot moved, in one frame
        std::string worstJumpAt;
        float worstTurn = 0.0f;  // degrees beyond twice what the shot turned, in one frame
        std::string worstTurnAt;
    };

    void Check() {
        PlayerController* player = PlayerController::Instance();
        const auto& screens = QuorvelTools::Menus::MenuManager::Instance()->MenuList();
        canopy::Camera* camera = canopy::Camera::main();
        if (!player || !camera || screens.Game()->State() != Menu::States::Shown || !Hidden(screens.Win()) ||
            !Hidden(screens.Fail())) {
            watching_ = false;
            return;
        }
        if (!watching_) {  // a new attempt: its level is in place by the time its screen shows
            watching_ = true;
            Collect(*player);
            hasLast_ = false;
        }
        Level& level = levels_.back();
        ++level.frames;

        Vector3 eye = camera->transform().position();
        const canopy::Quaternion rotation = camera->transform().rotation();
        if (const auto* fx = canopy::Engine::Current().FindModule<canopy::EffectVisuals>()) {
            eye += rotation * Vector3{fx->shakeOffset().x, fx->shakeOffset().y, 0.0f};
        }
        canopy::Matrix4x4 flip;
        flip.Set(2, 2, -1.0f);
        const canopy::Matrix4x4 view = flip * canopy::Matrix4x4::TRS(eye, rotation, Vector3::one()).inverse();
        const canopy::Matrix4x4 viewProjection =
            canopy::Matrix4x4::Perspective(camera->fieldOfView(), camera->aspect(), camera->nearClipPlane(),
                                           camera->farClipPlane()) *
            view;

        WorldBounds runner;
        parts_.clear();
        for (canopy::MeshRenderer* r : player->GetComponentsInChildren<canopy::MeshRenderer>()) {
            WorldBounds b;
            if (r->enabled() && RendererBounds(*r, b)) {
                runner.Encapsulate(b);
                parts_.push_back({r->name(), (b.min + b.max) * 0.5f});
            }
        }
        for (int i = 0; i < 8 && runner.valid; ++i) {
            const Vector3 corner{(i & 1) ? runner.max.x : runner.min.x, (i & 2) ? runner.max.y : runner.min.y,
                                 (i & 4) ? runner.max.z : runner.min.z};
            const Vector3 inView = view.MultiplyPoint3x4(corner);
            const Vector3 ndc = viewProjection.MultiplyPoint(corner);
            if (inView.z > -camera->nearClipPlane() || ndc.x < -1.0f || ndc.x > 1.0f || ndc.y < -1.0f ||
                ndc.y > 1.0f) {
                Fault(level, level.outOfFrame,
                      fmt::format(
                          "runner corner ({:.2f}, {:.2f}, {:.2f}) at ndc ({:.2f}, {:.2f}), depth {:.2f}, "
                          "state {}, eye ({:.2f}, {:.2f}, {:.2f})",
                          corner.x, corner.y, corner.z, ndc.x, ndc.y, -inView.z,
                          static_cast<int>(player->State()), eye.x, eye.y, eye.z));
                break;
            }
        }
        // A runner in the frustum but behind the track is out of the picture all the same: each of
        // its drawn parts (head, body, each leg and arm, the umbrella) must be in sight, so that
        // none of the figure hides behind a track edge. (A part pressed into a wall, its middle
        // inside it, can be seen from nowhere: only the rest of the level must not hide it.)
        const Vector3 middle = (runner.min + runner.max) * 0.5f;
        bool hidden = false;
        for (const Part& part : parts_) {
            for (const Blocker& b : blockers_) {
                if (!hidden && b.solid && !b.bounds.Contains(part.centre) &&
                    b.bounds.SegmentHits(eye, part.centre)) {
                    hidden = true;
                    Fault(level, level.hidden,
                          fmt::format(
                              "runner's {} hidden behind {} from eye ({:.2f}, {:.2f}, {:.2f}), state {}",
                              part.name, b.name, eye.x, eye.y, eye.z, static_cast<int>(player->State())));
                }
            }
        }
        if (const auto* clearance = camera->GetComponent<CameraClearance>()) {
            level.fallView = std::max(level.fallView, clearance->FallWeight());
        }
        // No jump. (A shake's tremble is meant, and left out.)
        const canopy::CameraBrain* brain = camera->GetComponent<canopy::CameraBrain>();
        const Vector3 steady = camera->transform().position();
        const Vector3 shot = brain ? brain->CurrentCameraState().position : steady;
        const canopy::Quaternion aim = camera->transform().rotation();
        const canopy::Quaternion shotAim = brain ? brain->CurrentCameraState().rotation : aim;
        if (hasLast_ && runner.valid) {
            const float moved = (steady - lastEye_).magnitude();
            const float needed = std::max((middle - lastRunner_).magnitude(), (shot - lastShot_).magnitude());
            const float extra = moved - kMoveShare * needed;
            if (extra > level.worstJump) {
                level.worstJump = extra;
                level.worstJumpAt = fmt::format(
                    "frame {}: the eye moved {:.2f} m to ({:.2f}, {:.2f}, {:.2f}), the runner or the shot "
                    "{:.2f} m, state {}",
                    level.frames, moved, steady.x, steady.y, steady.z, needed,
                    static_cast<int>(player->State()));
            }
            if (extra > kExtraMovePerFrame) {
                Fault(level, level.jumps,
                      fmt::format(
                          "the eye moved {:.2f} m to ({:.2f}, {:.2f}, {:.2f}), the runner or the shot "
                          "{:.2f} m, state {}",
                          moved, steady.x, steady.y, steady.z, needed, static_cast<int>(player->State())));
            }
        }
        if (hasLast_ && runner.valid) {
            const float turned = canopy::Quaternion::Angle(lastAim_, aim);
            const float shotTurned = canopy::Quaternion::Angle(lastShotAim_, shotAim);
            const float extra = turned - kMoveShare * shotTurned;
            if (extra > level.worstTurn) {
                level.worstTurn = extra;
                level.worstTurnAt =
                    fmt::format("frame {}: the aim turned {:.2f} degrees, the shot {:.2f}, state {}",
                                level.frames, turned, shotTurned, static_cast<int>(player->State()));
            }
            if (extra > kExtraTurnPerFrame) {
                Fault(level, level.snaps,
                      fmt::format("the aim turned {:.2f} degrees, the shot {:.2f}, state {}", turned,
                                  shotTurned, static_cast<int>(player->State())));
            }
        }
        lastAim_ = aim;
        lastShotAim_ = shotAim;
        hasLast_ = runner.valid;
        lastEye_ = steady;
        lastRunner_ = middle;
        lastShot_ = shot;
        // A thin visual drawn right at the lens crosses the picture as a thick bar.
        for (const Blocker& b : blockers_) {
            if (b.renderer && b.renderer->enabled() && Distance(eye, b.bounds) < kLensDistance) {
                Fault(level, level.barsAtTheLens,
                      fmt::format("{} drawn {:.2f} m from the eye", b.name, Distance(eye, b.bounds)));
                break;
            }
        }
        for (const Blocker& b : blockers_) {
            if (b.bounds.Contains(eye)) {
                Fault(level, level.insideSomething,
                      fmt::format("eye ({:.2f}, {:.2f}, {:.2f}) inside {} ({:.2f}, {:.2f}, {:.2f})..({:.2f}, "
                                  "{:.2f}, {:.2f}), state {}",
                                  eye.x, eye.y, eye.z, b.name, b.bounds.min.x, b.bounds.min.y, b.bounds.min.z,
                                  b.bounds.max.x, b.bounds.max.y, b.bounds.max.z,
                                  static_cast<int>(player->State())));
                break;
            }
        }
    }

    [[nodiscard]] const std::vector<Level>& levels() const { return levels_; }

private:
    struct Blocker {
        std::string name;
        WorldBounds bounds;
        bool solid = false;
        canopy::MeshRenderer* renderer = nullptr;  // an obstacle's thin visual (a drop, a streak)
    };
    static constexpr float kLensDistance = 2.0f;

    static float Distance(Vector3 p, const WorldBounds& b) {
        const Vector3 d{std::max({b.min.x - p.x, 0.0f, p.x - b.max.x}),
                        std::max({b.min.y - p.y, 0.0f, p.y - b.max.y}),
                        std::max({b.min.z - p.z, 0.0f, p.z - b.max.z})};
        return d.magnitude();
    }

    static void Fault(const Level& level, Faults& faults, const std::string& what) {
        if (faults.frames++ == 0) {
            faults.first = fmt::format("frame {}: {}", level.frames, what);
        }
    }

    // What the eye must stay out of: the level's solid colliders but the runner's own, and the
    // drawn parts of its obstacles. None of them moves during a run.
    void Collect(PlayerController& player) {
        levels_.emplace_back();
        blockers_.clear();
        canopy::SceneObject* level = player.sceneObject().parentObject();
        ASSERT_NE(level, nullptr);
        for (canopy::Collider* c : level->GetComponentsInChildren<canopy::Collider>()) {
            WorldBounds b;
            if (!c->isTrigger() && c->GetComponentInParent<PlayerController>() == nullptr &&
                ColliderBounds(*c, b)) {
                blockers_.push_back({"collider " + c->name(), b, true});
            }
        }
        for (Obstacle* o : level->GetComponentsInChildren<Obstacle>()) {
            for (canopy::MeshRenderer* r : o->GetComponentsInChildren<canopy::MeshRenderer>()) {
                WorldBounds b;
                if (RendererBounds(*r, b)) {
                    const Vector3 size = b.size();
                    const bool thin = std::min({size.x, size.y, size.z}) < 0.1f;
                    blockers_.push_back({o->name() + "/" + r->name(), b, false, thin ? r : nullptr});
                }
            }
        }
    }

    struct Part {
        std::string name;
        Vector3 centre;
    };
    std::vector<Part> parts_;  // the runner's drawn parts this frame
    bool watching_ = false;
    bool hasLast_ = false;  // the last frame of this attempt was watched: the eye's move is measured
    Vector3 lastEye_;
    Vector3 lastRunner_;
    Vector3 lastShot_;
    canopy::Quaternion lastAim_;
    canopy::Quaternion lastShotAim_;
    std::vector<Blocker> blockers_;
    std::vector<Level> levels_;
};

class CameraFramingTest : public MainSceneFixture {
protected:
    void Play(AutoplayBot::Mode mode, int attempts, CameraWatch& watch) {
        AutoplayRunOptions options;
        options.mode = mode;
        options.attempts = attempts;
        options.runFrame = [&] {
            engine().Frame(options.frameSeconds);
            watch.Check();
        };
        std::vector<AttemptResult> results;
        ASSERT_TRUE(RunAutoplay(engine(), options, [&](const AttemptResult& r) { results.push_back(r); }));
        ASSERT_EQ(results.size(), static_cast<std::size_t>(attempts));
        for (const AttemptResult& r : results) {
            EXPECT_EQ(r.won, mode == AutoplayBot::Mode::Right) << DescribeAttempt(r);
        }
    }

    static void Expect(const CameraWatch& watch, std::size_t levels, const std::string& run,
                       AutoplayBot::Mode mode) {
        ASSERT_EQ(watch.levels().size(), levels) << run;
        for (std::size_t i = 0; i < levels; ++i) {
            const CameraWatch::Level& l = watch.levels()[i];
            SCOPED_TRACE(fmt::format("{}, level {}: {} frames watched", run, i + 1, l.frames));
            EXPECT_GT(l.frames, 120);
            EXPECT_EQ(l.outOfFrame.frames, 0)
                << "frames with part of the runner out of the picture, from " << l.outOfFrame.first;
            EXPECT_EQ(l.insideSomething.frames, 0)
                << "frames with the eye inside a collider or an obstacle, from " << l.insideSomething.first;
            EXPECT_EQ(l.hidden.frames, 0)
                << "frames with part of the runner behind a solid part of the level, from " << l.hidden.first;
            EXPECT_EQ(l.barsAtTheLens.frames, 0)
                << "frames with a drop or streak drawn next to the lens, from " << l.barsAtTheLens.first;
            EXPECT_EQ(l.jumps.frames, 0) << "frames in which the eye jumped, from " << l.jumps.first
                                         << "; the largest: " << l.worstJump << " m at " << l.worstJumpAt;
            EXPECT_EQ(l.snaps.frames, 0)
                << "frames in which the aim snapped round, from " << l.snaps.first
                << "; the largest: " << l.worstTurn << " degrees at " << l.worstTurnAt;
            // The side view is for a fall: a glide over a gap or a dip over fans keeps the view
            // from behind.
            if (mode == AutoplayBot::Mode::Right) {
                EXPECT_EQ(l.fallView, 0.0f) << "the fall view swung in on a level won";
            }
            if (std::getenv("CANOPY_TRACE_CAMERA")) {
                std::printf(
                    "%s, level %zu: largest move beyond twice the runner's %.3f m (%s); largest turn "
                    "beyond twice the shot's %.3f degrees (%s)\n",
                    run.c_str(), i + 1, static_cast<double>(l.worstJump), l.worstJumpAt.c_str(),
                    static_cast<double>(l.worstTurn), l.worstTurnAt.c_str());
            }
        }
    }
};

TEST_F(CameraFramingTest, TheRunnerStaysInTheClearPictureWhileTheBotWinsEveryLevel) {
    Boot();
    CameraWatch watch;
    Play(AutoplayBot::Mode::Right, kShippedLevels, watch);
    Expect(watch, kShippedLevels, "winning bot", AutoplayBot::Mode::Right);
}

TEST_F(CameraFramingTest, TheRunnerStaysInTheClearPictureUntilTheFailScreenOnEveryLevel) {
    CameraWatch watch;
    for (int index = 0; index < kShippedLevels; ++index) {
        WriteSave(fmt::format(R"({{"realLevelIndex":{}}})", index));
        Boot();
        Play(AutoplayBot::Mode::Wrong, 1, watch);
        RestartEngine();
    }
    Expect(watch, kShippedLevels, "wrong bot", AutoplayBot::Mode::Wrong);
    // A closed umbrella over a gap drops the runner into it: those falls were watched from the side.
    EXPECT_TRUE(std::any_of(watch.levels().begin(), watch.levels().end(),
                            [](const CameraWatch::Level& l) { return l.fallView > 0.5f; }));
}

}  // namespace
}  // namespace game::testing
