/*
 * Runs the game frame by frame on scripted touches and can record them or replay a recording. Open
 * comes first: it checks the recording, gives a replay its own data directory, installs the touch
 * source and seeds the random numbers. Frames then go through RunFrame, whether Replay or the
 * autoplay options drive them, so that attempts, digest and last position are gathered in one
 * place. Close writes the recording, keeps the replay's progress if asked and prints the results;
 * the destructor deletes the private directory.
 */
#include "game/run_session.h"

#include <fmt/format.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "game/game_manager.h"
#include "game/game_save_data.h"
#include "game/player_controller.h"
#include "platform/content/content.h"
#include "platform/content/content_version.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/heap_stats.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/recording_touch_source.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/math/random.h"
#include "quorvel_tools/core/save/serialization_manager.h"

namespace {

// The step of any run that is not a replay. Close stores it in the recording, so a replay can use
// the same one.
constexpr double kFrameSeconds = 1.0 / 60.0;

// Anonymous resident memory in KiB (heap, stacks: what the run itself holds), from
// /proc/self/status; -1 where it cannot be read. The executable's file-backed pages are left out:
// the kernel drops and reloads them as it likes, which says nothing about the run.
long StatusKiB(const char* format) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) {
        return -1;
    }
    long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        // The format must hold exactly one %ld. Its label makes sscanf return 1 on the matching
        // line alone: "RssAnon: %ld kB" reads 5120 from "RssAnon:    5120 kB". If no line matches,
        // the result stays -1.
        if (std::sscanf(line, format, &kib) == 1) {
            break;
        }
    }
    std::fclose(f);
    return kib;
}

long ResidentKiB() {
    return StatusKiB("RssAnon: %ld kB");
}

// Counts file-backed pages too, so it is printed beside the anonymous figure and has no part in
// the percentage.
long TotalResidentKiB() {
    return StatusKiB("VmRSS: %ld kB");
}

// Where the game keeps its progress record ("Save", as GameManager names it) in the engine's data
// directory of the moment.
std::string SavePath() {
    return GameSaveData::Create("Save")->saveFileConfig()->GetFilePath();
}

}  // namespace

RunSession::~RunSession() {
    if (!privateDataDir_.empty()) {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(privateDataDir_, ec);
    }
}

bool RunSession::Open() {
    contentVersion_ = canopy::ContentVersion(canopy::Content::Root());
    std::int32_t seed = options_.seed;
    if (!options_.replayPath.empty()) {
        canopy::TouchRecording::Refusal refusal;
        replay_ = canopy::TouchRecording::Load(options_.replayPath, refusal);
        if (!replay_) {
            canopy::Log::Error("The recording '{}' cannot be replayed: {}", options_.replayPath,
                               refusal.reason);
            // Status 2 marks a recording refused for an implausible length, 1 any other refusal to
            // load.
            refusalStatus_ = refusal.implausibleLength ? 2 : 1;
            return false;
        }
        // On other content the same touches would meet a different game. Dropping the replay makes
        // the later calls behave as if there were none.
        if (replay_->contentVersion != contentVersion_) {
            canopy::Log::Error(
                "The recording '{}' cannot be replayed: it was made on other content (version {}; the "
                "content in {} is version {})",
                options_.replayPath, replay_->contentVersion, canopy::Content::Root(), contentVersion_);
            replay_.reset();
            return false;
        }
        // Has to happen before the first frame, so that the game reads its save from the private
        // directory and not from the player's.
        if (!UsePrivateDataDirectory()) {
            replay_.reset();
            return false;
        }
        // The recording's seed replaces the one in the options, as the run repeats only with the
        // same random numbers.
        seed = replay_->seed;
    }
    auto scripted = std::make_unique<canopy::ScriptedTouchSource>();
    // The plain pointer is taken before ownership moves to the input system. Frames are fed
    // through it later, so the source must stay installed for as long as the session runs.
    touches_ = scripted.get();
    // The recorder wraps the scripted source instead of replacing it, so touches_ stays the place
    // to feed in both cases.
    if (!options_.recordPath.empty()) {
        recorder_ = &canopy::Input::UseTouchSource<canopy::RecordingTouchSource>(std::move(scripted));
    } else {
        canopy::Input::SetTouchSource(std::move(scripted));
    }
    canopy::Random::InitState(seed);
    return true;
}

// The replay's data directory: a new private one holding the start record, or a copy of the
// player's save for a recording that has none. Nothing else of the player's is carried over.
bool RunSession::UsePrivateDataDirectory() {
    // The player's directory and save path are read before the switch below, because SavePath
    // follows whatever directory is set at the time.
    playerDataDir_ = canopy::Application::persistentDataPath();
    const std::string playerSave = SavePath();
    if (const std::error_code ec =
            canopy::FileSystem::MakeTemporaryDirectory("canopy-replay", privateDataDir_)) {
        canopy::Log::Error("The recording '{}' cannot be replayed: no private data directory for it ({})",
                           options_.replayPath, ec.message());
        return false;
    }
    canopy::Application::SetPersistentDataPath(privateDataDir_);
    std::string start = replay_->startRecord;
    if (replay_->version == canopy::TouchRecording::kOldFormatVersion) {
        const canopy::FileSystem::BoundedRead read = canopy::FileSystem::ReadRegularFile(
            playerSave, QuorvelTools::Core::Save::SerializationManager::kMaxLoadBytes);
        // A save that cannot be read becomes an empty start, which means a new game.
        start = read.bytes.value_or(std::string());
        canopy::Log::Warning(
            "The recording '{}' is of format {}, which does not hold the level it started from: it replays "
            "from {} (a copy; the save itself is left as it is)",
            options_.replayPath, replay_->version,
            read.bytes ? fmt::format("the save '{}'", playerSave)
                       : std::string("a new game, as no save was found"));
    }
    // Remembered so that KeepProgress can tell a save the game wrote from the one placed here.
    seededSave_ = start;
    // With no start there is no file to write: the game finds an empty directory and begins anew.
    if (start.empty()) {
        return true;
    }
    // The same call as for playerSave, but it now gives a path in the private directory.
    const std::string privateSave = SavePath();
    canopy::FileSystem::EnsureDirectory(std::filesystem::path(privateSave).parent_path().string());
    if (const std::error_code ec = canopy::FileSystem::WriteFileAtomic(privateSave, start)) {
        canopy::Log::Error("The recording '{}' cannot be replayed: its start cannot be written to '{}' ({})",
                           options_.replayPath, privateSave, ec.message());
        return false;
    }
    return true;
}

double RunSession::FrameSeconds() const {
    // A replay keeps the recording's step, since another length would move the runner differently
    // under the same touches.
    return replay_ ? replay_->frameSeconds : kFrameSeconds;
}

void RunSession::FeedReplayFrame() {
    const auto& touches = replay_->touches;
    std::array<canopy::ScriptedTouchSource::Finger, canopy::TouchRecording::kMaxFingersPerFrame> fingers{};
    std::size_t count = 0;
    // The touches must be in frame order, as the cursor only moves forward. With touches at frames
    // 0, 0 and 3, the first call takes two, the next two calls none and the fourth the last one.
    for (; replayNext_ < touches.size() && touches[replayNext_].frame == framesRun_; ++replayNext_) {
        const canopy::RecordedTouch& t = touches[replayNext_];
        canopy::ScriptedTouchSource::Finger& f =
            fingers[count++];  // at most kMaxFingersPerFrame, checked on load
        f.id = t.fingerId;
        f.position = t.position;
        // Of the recorded phase only the two endings are passed on.
        f.canceled = t.phase == canopy::TouchPhase::Canceled;
        f.lifted = t.phase == canopy::TouchPhase::Ended;
    }
    // A frame without touches is added as well, so the script stays level with the frame count.
    touches_->AddFrame(std::span<const canopy::ScriptedTouchSource::Finger>(fingers.data(), count));
}

// One frame in a fixed order: touches go in before the engine runs, and framesRun_ rises only
// afterwards, so while feeding it is the zero-based number of the frame about to run.
void RunSession::RunFrame(canopy::Engine& engine) {
    if (replay_) {
        FeedReplayFrame();
    }
    watcher_.BeforeFrame();
    engine.Frame(FrameSeconds());
    ++framesRun_;
    if (AttemptResult result; watcher_.AfterFrame(result)) {
        ended_ = result;
        // The increment stands first so that attempts are counted even without a memory report.
        // The equality makes the readings happen once, at the mark, for Close to compare with the
        // end.
        if (++attemptsEnded_ == kMemoryMark && options_.memoryReport) {
            residentAtMark_ = ResidentKiB();
            heapAtMark_ = static_cast<long>(canopy::HeapInUseBytes() / 1024);
            totalAtMark_ = TotalResidentKiB();
        }
    }
    if (options_.digest) {
        digest_.AddFrame();
    }
    // What the recorded run starts from: the progress record as the game read it.
    if (recorder_ && !startRecord_) {
        // Taken once, in the first frame after which the save data exists, so that progress made
        // later in the run does not get into the start record.
        if (const GameManager* manager = GameManager::Instance(); manager && manager->SaveData()) {
            startRecord_ = QuorvelTools::Core::Save::SerializationManager::ToJsonText(*manager->SaveData());
        }
    }
    // Kept after every frame because the player may be gone by the time Close prints it.
    if (const PlayerController* player = PlayerController::Instance()) {
        lastPosition_ = player->transform().position();
    }
}

AutoplayRunOptions RunSession::AutoplayOptions(canopy::Engine& engine) {
    AutoplayRunOptions options;
    options.frameSeconds = FrameSeconds();
    options.touches = touches_;
    // The callback holds this session and the engine by reference, so both must outlive the
    // options.
    options.runFrame = [this, &engine] { RunFrame(engine); };
    options.stopRequested = options_.stopRequested;
    return options;
}

void RunSession::Replay(canopy::Engine& engine, const std::function<void(const AttemptResult&)>& report) {
    if (!replay_) {
        return;
    }
    // The frames run before this call went through RunFrame too: an attempt they ended counts.
    for (;;) {
        // Reported before the test for the end, so that an attempt finished by the very last frame
        // is not lost.
        if (ended_) {
            report(*ended_);
            ended_.reset();
        }
        if (framesRun_ >= replay_->frames || StopRequested()) {
            break;
        }
        RunFrame(engine);
    }
}

// A failure only turns the result false; the remaining steps still run, so the figures are printed
// even when the recording could not be written.
bool RunSession::Close(const Print& print) {
    bool ok = true;
    if (recorder_) {
        canopy::TouchRecording recording = recorder_->Finish();
        recording.seed = options_.seed;
        recording.contentVersion = contentVersion_;
        recording.frameSeconds = kFrameSeconds;
        // A run stopped before the game read its save starts as a new game would.
        recording.startRecord = startRecord_.value_or(
            QuorvelTools::Core::Save::SerializationManager::ToJsonText(*GameSaveData::Create()));
        // A recording without frames is not saved and counts as a failure.
        if (recording.frames == 0) {
            canopy::Log::Error("No frame ran: there is nothing to record in '{}'", options_.recordPath);
            ok = false;
        } else if (const std::error_code ec = recording.Save(options_.recordPath)) {
            canopy::Log::Error("The recording '{}' could not be written: {}", options_.recordPath,
                               ec.message());
            ok = false;
        }
    }
    // Has to be done before the destructor removes the directory that holds the replay's save.
    if (replay_ && options_.keepProgress && !KeepProgress()) {
        ok = false;
    }
    if (recorder_ || replay_) {
        if (lastPosition_) {
            const canopy::Vector3 p = *lastPosition_;
            // Hexadecimal floats show the exact value, so the lines of a recording and its replay
            // can be compared as text without rounding hiding a difference.
            print(fmt::format("final position {:a} {:a} {:a}", p.x, p.y, p.z));
        } else {
            print("final position none");
        }
    }
    if (options_.memoryReport) {
        const long now = ResidentKiB();
        // Both readings must be real ones: -1 stands for a failed reading, and the first is also
        // the divisor. From 50000 KiB at the mark to 51000 now prints +2.00%.
        if (residentAtMark_ > 0 && now > 0) {
            print(fmt::format(
                "anonymous resident memory: {} KiB after {} levels, {} KiB after {} levels ({:+.2f}%); "
                "heap in use: {} KiB, then {} KiB; all resident pages: {} KiB, then {} KiB",
                residentAtMark_, kMemoryMark, now, attemptsEnded_,
                100.0 * static_cast<double>(now - residentAtMark_) / static_cast<double>(residentAtMark_),
                heapAtMark_, canopy::HeapInUseBytes() / 1024, totalAtMark_, TotalResidentKiB()));
        } else {
            print(fmt::format("anonymous resident memory: {} KiB after {} levels", now, attemptsEnded_));
        }
    }
    if (options_.digest) {
        print(fmt::format("digest {} over {} frames", digest_.Hex(), digest_.Frames()));
    }
    return ok;
}

// Writes the save the replay reached over the player's, as the recorded run wrote its own: only
// when the replay's game saved something new (a run that never saved leaves the player's as is).
bool RunSession::KeepProgress() {
    // The private directory is still the current one here, so this is the replay's save.
    const std::string privateSave = SavePath();
    const canopy::FileSystem::BoundedRead read = canopy::FileSystem::ReadRegularFile(
        privateSave, QuorvelTools::Core::Save::SerializationManager::kMaxLoadBytes);
    // No save, or one equal to the start byte for byte, is a success with nothing to copy.
    if (!read.bytes || *read.bytes == seededSave_) {
        canopy::Log::Info("The replay saved no progress; the save in '{}' is left as it is", playerDataDir_);
        return true;
    }
    // The directory is switched only long enough to work out the player's path, then set back, so
    // that anything the game still saves goes to the private one.
    canopy::Application::SetPersistentDataPath(playerDataDir_);
    const std::string playerSave = SavePath();
    canopy::Application::SetPersistentDataPath(privateDataDir_);
    canopy::FileSystem::EnsureDirectory(std::filesystem::path(playerSave).parent_path().string());
    if (const std::error_code ec = canopy::FileSystem::WriteFileAtomic(playerSave, *read.bytes)) {
        canopy::Log::Error("The replay's save could not be kept in '{}': {}", playerSave, ec.message());
        return false;
    }
    return true;
}
