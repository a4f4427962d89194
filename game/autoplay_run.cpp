#include "game/autoplay_run.h"

#include <fmt/format.h>

#include <cstdio>
#include <memory>

#include "game/attempt_watcher.h"
#include "game/game_manager.h"
#include "game/menus/fail.h"
#include "game/menus/game.h"
#include "game/menus/title.h"
#include "game/menus/win.h"
#include "game/player_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_module.h"
#include "quorvel_tools/menus/menu_manager.h"

namespace {

using QuorvelTools::Menus::Menu;
using QuorvelTools::Menus::MenuManager;

bool Shown(Menu* menu) {
    return menu && menu->State() == Menu::States::Shown;
}

// Where a player would tap to restart: the screen's button, found the way an eye finds it, by
// looking down the middle of the screen for something that takes a tap.
bool FindButton(canopy::Vector2& at) {
    canopy::UiModule* ui = canopy::UiModule::Find();
    if (!ui) {
        return false;
    }
    const float x = static_cast<float>(canopy::Screen::width()) * 0.5f;
    for (int y = 0; y < canopy::Screen::height(); y += 20) {
        const canopy::Vector2 point{x, static_cast<float>(y)};
        canopy::Graphic* top = ui->Raycast(point);
        if (top && top->GetComponentInParent<canopy::EventTrigger>()) {
            at = point;
            return true;
        }
    }
    return false;
}

// The engine's touch source while the bot plays through its own: the one it replaced (the app
// window's, which the window keeps a reference to, to scale its pixels on a resize) stays alive
// for the run and is put back at its end, instead of being destroyed under the window.
class BorrowedInput {
public:
    BorrowedInput() = default;
    BorrowedInput(const BorrowedInput&) = delete;
    BorrowedInput& operator=(const BorrowedInput&) = delete;
    ~BorrowedInput() {
        canopy::Engine* engine = canopy::Engine::TryCurrent();
        if (input_ && engine && engine->FindModule<canopy::InputModule>() == input_) {
            static_cast<void>(input_->SetTouchSource(std::move(replaced_)));
        }
    }
    canopy::ScriptedTouchSource& Take() {
        input_ = &canopy::Input::module();
        auto owned = std::make_unique<canopy::ScriptedTouchSource>();
        canopy::ScriptedTouchSource& script = *owned;
        replaced_ = input_->SetTouchSource(std::move(owned));
        return script;
    }

private:
    canopy::InputModule* input_ = nullptr;
    std::unique_ptr<canopy::TouchSource> replaced_;
};

}  // namespace

std::string DescribeAttempt(const AttemptResult& result) {
    return fmt::format("level {}: {} in {:.2f} s of game time, {} frames", result.level,
                       result.won ? "won" : "lost", result.gameSeconds, result.frames);
}

AutoplaySteps PlayAutoplay(AutoplayRunOptions options, std::function<void(const AttemptResult&)> report) {
    auto* touches = options.touches;
    if (!touches) {
        touches = dynamic_cast<canopy::ScriptedTouchSource*>(canopy::Input::module().touchSource());
    }
    BorrowedInput borrowed;
    if (!touches) {
        touches = &borrowed.Take();
    }
    AutoplayBot bot(*touches, options.mode);
    const int frameLimit = static_cast<int>(options.attemptLimitSeconds / options.frameSeconds);
    const auto stop = [&] { return options.stopRequested && options.stopRequested(); };
    auto screens = [] { return MenuManager::Instance() ? &MenuManager::Instance()->MenuList() : nullptr; };
    // The end screen now up: none, won or lost.
    enum class End { None, Won, Lost };
    auto endShown = [&] {
        const auto* list = screens();
        if (list && Shown(list->Win())) {
            return End::Won;
        }
        return list && Shown(list->Fail()) ? End::Lost : End::None;
    };

    for (int attempt = 0; attempt < options.attempts; ++attempt) {
        AttemptResult result;
        // Wait for the level: the in-game screen up and the runner standing at the start. A level
        // can also end before that (its finish line or a lose volume at the start): an end screen
        // that comes up meanwhile ends the attempt as it is.
        End endBefore = endShown();
        bool endedBeforeStart = false;
        for (int waited = 0;; ++waited) {
            if (WaitsForStartTap()) {
                break;
            }
            if (waited > frameLimit) {
                canopy::Log::Error("autoplay: attempt {} never showed a level", attempt + 1);
                co_return false;
            }
            // The level number as shown: read before a win moves the save on to the next one.
            if (const GameManager* manager = GameManager::Instance(); manager && manager->SaveData()) {
                const PlayerController* player = PlayerController::Instance();
                if (!player || player->State() != ECharacterState::Win) {
                    result.level = manager->SaveData()->FakeLevelIndex();
                }
            }
            // The title is sent away with a tap, as a player would; the tap is in the touches, so
            // a recording of the run replays it on the same frame.
            if (Menus::Title::WaitsForTap() && touches->pendingFrames() == 0 && !touches->IsQueuedDown(0)) {
                bot.TapToStart();
            }
            co_yield true;
            const End end = endShown();
            if (end != End::None && endBefore == End::None) {
                result.won = end == End::Won;
                endedBeforeStart = true;
                break;
            }
            endBefore = end;
            if (stop()) {
                co_return true;
            }
        }
        if (!endedBeforeStart) {
            if (const GameManager* manager = GameManager::Instance(); manager && manager->SaveData()) {
                result.level = manager->SaveData()->FakeLevelIndex();
            }
            bot.TapToStart();
            const double started = canopy::Time::timeAsDouble();
            bool ended = false;
            for (int frame = 0; frame < frameLimit; ++frame) {
                bot.Step();
                co_yield true;
                ++result.frames;
                if (const End end = endShown(); end != End::None) {
                    result.won = end == End::Won;
                    ended = true;
                    break;
                }
                if (stop()) {
                    co_return true;
                }
            }
            result.gameSeconds = canopy::Time::timeAsDouble() - started;
            if (!ended) {
                canopy::Log::Error(
                    "autoplay: attempt {} (level {}) saw neither the win nor the fail screen in {} s",
                    attempt + 1, result.level, options.attemptLimitSeconds);
                co_return false;
            }
        }
        report(result);
        if (stop()) {
            co_return true;
        }
        canopy::Vector2 button;
        if (!FindButton(button)) {
            canopy::Log::Error("autoplay: no button to restart with on the end screen");
            co_return false;
        }
        touches->Press(0, button);
        touches->Release(0);
        for (int frame = 0; frame < 2; ++frame) {
            co_yield true;
            if (stop()) {
                co_return true;
            }
        }
    }
    co_return true;
}

bool RunAutoplay(canopy::Engine& engine, const AutoplayRunOptions& options,
                 const std::function<void(const AttemptResult&)>& report) {
    AutoplaySteps steps = PlayAutoplay(options, report);
    while (steps.Next()) {
        if (options.runFrame) {
            options.runFrame();
        } else {
            engine.Frame(options.frameSeconds);
        }
    }
    return steps.Result();
}

AutoplaySteps StartAutoplayCommand(bool wrong, int attempts, AutoplayRunOptions base) {
    if (canopy::Screen::width() <= 0 || canopy::Screen::height() <= 0) {
        canopy::Screen::SetSize(1080, 1920);
    }
    AutoplayRunOptions options = std::move(base);
    options.mode = wrong ? AutoplayBot::Mode::Wrong : AutoplayBot::Mode::Right;
    options.attempts = attempts;
    return PlayAutoplay(std::move(options), [](const AttemptResult& result) {
        fmt::print("{}\n", DescribeAttempt(result));
        std::fflush(stdout);
    });
}

int RunAutoplayCommand(canopy::Engine& engine, bool wrong, int attempts, AutoplayRunOptions base) {
    const std::function<void()> runFrame = base.runFrame;
    const double frameSeconds = base.frameSeconds;
    AutoplaySteps steps = StartAutoplayCommand(wrong, attempts, std::move(base));
    while (steps.Next()) {
        if (runFrame) {
            runFrame();
        } else {
            engine.Frame(frameSeconds);
        }
    }
    return steps.Result() ? 0 : 1;
}
