#include "game/run_session.h"

#include <fmt/format.h>

#include <array>
#include <memory>

#include "game/player_controller.h"
#include "platform/content/content.h"
#include "platform/content/content_version.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/recording_touch_source.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/math/random.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

}  // namespace

bool RunSession::Open() {
    contentVersion_ = canopy::ContentVersion(canopy::Content::Root());
    std::int32_t seed = options_.seed;
    if (!options_.replayPath.empty()) {
        std::string error;
        replay_ = canopy::TouchRecording::Load(options_.replayPath, error);
        if (!replay_) {
            canopy::Log::Error("The recording '{}' cannot be replayed: {}", options_.replayPath, error);
            return false;
        }
        if (replay_->contentVersion != contentVersion_) {
            canopy::Log::Error(
                "The recording '{}' cannot be replayed: it was made on other content (version {}; the "
                "content in {} is version {})",
                options_.replayPath, replay_->contentVersion, canopy::Content::Root(), contentVersion_);
            replay_.reset();
            return false;
        }
        seed = replay_->seed;
    }
    auto scripted = std::make_unique<canopy::ScriptedTouchSource>();
    touches_ = scripted.get();
    if (!options_.recordPath.empty()) {
        recorder_ = &canopy::Input::UseTouchSource<canopy::RecordingTouchSource>(std::move(scripted));
    } else {
        canopy::Input::SetTouchSource(std::move(scripted));
    }
    canopy::Random::InitState(seed);
    return true;
}

double RunSession::FrameSeconds() const {
    return replay_ ? replay_->frameSeconds : kFrameSeconds;
}

void RunSession::FeedReplayFrame() {
    const auto& touches = replay_->touches;
    std::array<canopy::ScriptedTouchSource::Finger, canopy::TouchRecording::kMaxFingersPerFrame> fingers{};
    std::size_t count = 0;
    for (; replayNext_ < touches.size() && touches[replayNext_].frame == framesRun_; ++replayNext_) {
        const canopy::RecordedTouch& t = touches[replayNext_];
        canopy::ScriptedTouchSource::Finger& f = fingers[count++];  // at most kMaxFingersPerFrame, checked on load
        f.id = t.fingerId;
        f.position = t.position;
        f.canceled = t.phase == canopy::TouchPhase::Canceled;
        f.lifted = t.phase == canopy::TouchPhase::Ended;
    }
    touches_->AddFrame(std::span<const canopy::ScriptedTouchSource::Finger>(fingers.data(), count));
}

void RunSession::RunFrame(canopy::Engine& engine) {
    if (replay_) {
        FeedReplayFrame();
    }
    watcher_.BeforeFrame();
    engine.Frame(FrameSeconds());
    ++framesRun_;
    if (AttemptResult result; watcher_.AfterFrame(result)) {
        ended_ = result;
    }
    if (options_.digest) {
        digest_.AddFrame();
    }
    if (const PlayerController* player = PlayerController::Instance()) {
        lastPosition_ = player->transform().position();
    }
}

AutoplayRunOptions RunSession::AutoplayOptions(canopy::Engine& engine) {
    AutoplayRunOptions options;
    options.frameSeconds = FrameSeconds();
    options.touches = touches_;
    options.runFrame = [this, &engine] { RunFrame(engine); };
    return options;
}

void RunSession::Replay(canopy::Engine& engine, const std::function<void(const AttemptResult&)>& report) {
    if (!replay_) {
        return;
    }
    // The frames run before this call went through RunFrame too: an attempt they ended counts.
    for (;;) {
        if (ended_) {
            report(*ended_);
            ended_.reset();
        }
        if (framesRun_ >= replay_->frames) {
            break;
        }
        RunFrame(engine);
    }
}

bool RunSession::Close(const Print& print) {
    bool ok = true;
    if (recorder_) {
        canopy::TouchRecording recording = recorder_->Finish();
        recording.seed = options_.seed;
        recording.contentVersion = contentVersion_;
        recording.frameSeconds = kFrameSeconds;
        if (recording.frames == 0) {
            canopy::Log::Error("No frame ran: there is nothing to record in '{}'", options_.recordPath);
            ok = false;
        } else if (const std::error_code ec = recording.Save(options_.recordPath)) {
            canopy::Log::Error("The recording '{}' could not be written: {}", options_.recordPath, ec.message());
            ok = false;
        }
    }
    if (recorder_ || replay_) {
        if (lastPosition_) {
            const canopy::Vector3 p = *lastPosition_;
            print(fmt::format("final position {:a} {:a} {:a}", p.x, p.y, p.z));
        } else {
            print("final position none");
        }
    }
    if (options_.digest) {
        print(fmt::format("digest {} over {} frames", digest_.Hex(), digest_.Frames()));
    }
    return ok;
}
