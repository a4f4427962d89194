#pragma once
// GameSaveData: the player's progress, "Save.save" in the persistent data directory, exactly
// {"realLevelIndex":N}.

#include <cstdint>
#include <tuple>

#include "quorvel_tools/core/save/save_data.h"
#include "quorvel_tools/core/save/save_fields.h"

class GameSaveData : public QuorvelTools::Core::Save::SaveData<GameSaveData> {
public:
    std::int32_t realLevelIndex = 0;  // the level to play next, 0-based; only ever increases

    [[nodiscard]] std::int32_t RealLevelIndex() const { return realLevelIndex; }
    // The level number shown to the player and reported to analytics.
    [[nodiscard]] std::int32_t FakeLevelIndex() const { return realLevelIndex + 1; }
    void CreateDefault() { realLevelIndex = 0; }
    void UpdateLevel() { ++realLevelIndex; }

    static constexpr auto SaveFields() {
        return std::tuple{QuorvelTools::Core::Save::Field("realLevelIndex", &GameSaveData::realLevelIndex)};
    }

protected:
    // A missing or unreadable record means a new game.
    void ResetData() override { CreateDefault(); }
};
