/*
 * Defines the records that the save and data-store targets decode into. Stage is a small record
 * used both inside KindsRecord and inside the data-store target's element state. Each type lists
 * its fields through SaveFields, and the starting values let a refused read be compared with what
 * was there before.
 */
#pragma once
// Save records that use every kind of field the save library supports, beside the library's own
// sample record, so that the save targets reach every decoder.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "quorvel_tools/core/save/save_data.h"

namespace canopy::fuzz {

using QuorvelTools::Core::Save::Field;

// The one-byte signed underlying type makes the enum a narrow integer with only three named
// values.
enum class Mood : std::int8_t { Calm = 0, Angry = 1, Sleepy = 2 };

struct Stage {
    bool isDone = false;
    float duration = 0.0f;
    std::vector<std::string> tags;

    static constexpr auto SaveFields() {
        return std::tuple{Field("isDone", &Stage::isDone), Field("duration", &Stage::duration),
                          Field("tags", &Stage::tags)};
    }
};

// A new member needs a line in SaveFields as well, or the save targets never reach it.
class KindsRecord : public QuorvelTools::Core::Save::SaveData<KindsRecord> {
public:
    std::int8_t tiny = -3;
    std::uint16_t small = 7;
    int realLevelIndex = 2;
    // Below the 32-bit minimum of -2147483648, so it survives only if all 64 bits are kept.
    std::int64_t big = -9000000000;
    // Above the signed 64-bit maximum of about 9.22e18 but under the unsigned one of about
    // 18.4e18, so a path through a signed integer would lose it.
    std::uint64_t huge = 18000000000000000000u;
    float ratio = 0.1f;
    // Has no exact decimal form, so the written text needs enough digits to give back the same
    // double.
    double precise = 1.0 / 3.0;
    bool flag = true;
    std::string name = "Player";
    Mood mood = Mood::Angry;
    std::vector<int> scores{1, 2, 3};
    // The empty second row checks that an inner list without elements is kept and not dropped.
    std::vector<std::vector<double>> grid{{0.5}, {}};
    Stage current{true, 20.0f, {"a"}};
    std::vector<Stage> stages{Stage{}, Stage{}};

    static constexpr auto SaveFields() {
        return std::tuple{Field("tiny", &KindsRecord::tiny),
                          Field("small", &KindsRecord::small),
                          Field("realLevelIndex", &KindsRecord::realLevelIndex),
                          Field("big", &KindsRecord::big),
                          Field("huge", &KindsRecord::huge),
                          Field("ratio", &KindsRecord::ratio),
                          Field("precise", &KindsRecord::precise),
                          Field("flag", &KindsRecord::flag),
                          Field("name", &KindsRecord::name),
                          Field("mood", &KindsRecord::mood),
                          Field("scores", &KindsRecord::scores),
                          Field("grid", &KindsRecord::grid),
                          Field("current", &KindsRecord::current),
                          Field("stages", &KindsRecord::stages)};
    }
};

}  // namespace canopy::fuzz
