// What loading a save costs in memory. A file under the size cap could make the loader build a
// tree many times its size (a 16.6 MB file with an unknown array of 8.3 million numbers held
// 436 MB at its peak); the loader now builds only what the record's fields can hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "quorvel_tools/core/save/save_data.h"
#include "tests/quorvel_tools/core/save/allocation_meter.h"
#include "tests/quorvel_tools/core/save/save_files.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::Save {
namespace {

using canopy::LogLevel;

class Progress : public SaveData<Progress> {
public:
    struct Slot {
        bool done = false;
        static constexpr auto SaveFields() { return std::tuple{Field("done", &Slot::done)}; }
    };

    std::int32_t realLevelIndex = 0;
    std::vector<std::int32_t> scores;
    Slot slot;

    static constexpr auto SaveFields() {
        return std::tuple{Field("realLevelIndex", &Progress::realLevelIndex),
                          Field("scores", &Progress::scores), Field("slot", &Progress::slot)};
    }
};

// `count` zeros as a JSON list.
std::string Zeros(std::size_t count) {
    std::string list = "[";
    list.reserve(2 * count + 1);
    for (std::size_t i = 0; i < count; ++i) {
        list += i ? ",0" : "0";
    }
    return list + "]";
}

// `count` members of zero as a JSON object.
std::string Members(std::size_t count) {
    std::string object = "{";
    for (std::size_t i = 0; i < count; ++i) {
        object += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    }
    return object + "}";
}

class LoadMemoryTest : public canopy::testing::EngineFixture {
protected:
    std::string SavePath() const { return dataDir() + "/Save.save"; }
};

// Members the record does not know are passed over as they are read, whatever they hold: the known
// fields load, and the peak stays within a sixteenth of the file's own bytes (which the loader
// holds whole). Before, the first of these held 26 times its size.
TEST_F(LoadMemoryTest, UnknownMembersCostNothingToLoad) {
    constexpr std::size_t kElements = 8'300'000;  // 16.6 MB of "0,"
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"an unknown list",
         R"({"realLevelIndex":3,"junk":)" + Zeros(kElements) + R"(,"slot":{"done":true}})"},
        {"an unknown object",
         R"({"junk":)" + Members(kElements / 32) + R"(,"realLevelIndex":3,"slot":{"done":true}})"},
        {"an unknown member of a nested record",
         R"({"realLevelIndex":3,"slot":{"junk":[)" + Zeros(kElements / 4) + R"(],"done":true}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::WriteBytes(SavePath(), c.bytes);
        auto save = Progress::Create("Save");
        std::size_t peak = 0;
        {
            const testing::AllocationMeter meter;
            ASSERT_TRUE(save->Load());
            peak = meter.PeakBytes();
        }
        EXPECT_EQ(save->realLevelIndex, 3);
        EXPECT_TRUE(save->slot.done);
        EXPECT_LT(peak, c.bytes.size() + c.bytes.size() / 16)
            << peak / 1'000'000 << " MB held for a file of " << c.bytes.size() / 1'000'000 << " MB";
    }
}

// A known field is read only as far as it can hold: a list longer than its field allows, or a list
// where the field holds one value, is refused without building it.
TEST_F(LoadMemoryTest, AListLongerThanItsFieldCanHoldIsRefusedUnbuilt) {
    constexpr std::size_t kElements = 2'000'000;
    const std::string cases[] = {
        R"({"scores":)" + Zeros(kElements) + "}",
        R"({"realLevelIndex":)" + Zeros(kElements) + "}",
        R"({"slot":)" + Zeros(kElements) + "}",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 20));
        testing::WriteBytes(SavePath(), bytes);
        auto save = Progress::Create("Save");
        std::size_t peak = 0;
        {
            const testing::AllocationMeter meter;
            EXPECT_FALSE(save->Load());
            peak = meter.PeakBytes();
        }
        EXPECT_TRUE(log.Contains(LogLevel::Error, "[Save] Error, fail to load file at " + SavePath()));
        EXPECT_EQ(save->scores.size(), 0u);
        // The file, and at most one list as long as its field holds (some 16 bytes an item, and
        // as much again while the list grows).
        EXPECT_LT(peak, bytes.size() + 64 * kMaxListItems) << peak / 1'000'000 << " MB";
    }
    EXPECT_TRUE(log.Contains(LogLevel::Info, "\"scores\" holds more than"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "\"realLevelIndex\" expects an integer, found array"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "\"slot\" expects an object, found array"));
}

}  // namespace
}  // namespace QuorvelTools::Core::Save
