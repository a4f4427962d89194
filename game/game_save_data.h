#pragma once
// GameSaveData: the player's progress, "Save.save" in the persistent data directory, exactly
// {"realLevelIndex":N}.

#include <cstdint>
#include <limits>
#include <tuple>

#include "platform/core/log.h"
#include "quorvel_tools/core/save/save_data.h"
#include "quorvel_tools/core/save/save_fields.h"

class GameSaveData : public QuorvelTools::Core::Save::SaveData<GameSaveData> {
public:
    // The largest index whose shown number (index + 1) still fits: a win there stays there, where
    // one more would wrap to a negative index that no level sequence maps.
    static constexpr std::int32_t kMaxLevelIndex = std::numeric_limits<std::int32_t>::max() - 1;

    std::int32_t realLevelIndex = 0;  // the level to play next, 0-based; only ever increases

    [[nodiscard]] std::int32_t RealLevelIndex() const { return realLevelIndex; }
    // The level number shown to the player and reported to analytics.
    [[nodiscard]] std::int32_t FakeLevelIndex() const { return realLevelIndex + 1; }
    void CreateDefault() { realLevelIndex = 0; }
    void UpdateLevel() {
        if (realLevelIndex < kMaxLevelIndex) {
            ++realLevelIndex;
        }
    }

    static constexpr auto SaveFields() {
        return std::tuple{QuorvelTools::Core::Save::Field("realLevelIndex", &GameSaveData::realLevelIndex)};
    }

protected:
    // A missing or unreadable record means a new game.
    void ResetData() override { CreateDefault(); }
    // So does an index the game never writes (negative, or past the largest): the file was
    // damaged or edited.
    void OnAfterLoad() override {
        if (realLevelIndex < 0 || realLevelIndex > kMaxLevelIndex) {
            canopy::Log::Warning("[Save] the record's level index {} is out of range: a new game starts",
                                 realLevelIndex);
            CreateDefault();
        }
    }
};
