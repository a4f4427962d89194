#include "quorvel_tools/core/save/save_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "quorvel_tools/core/save/file_configuration.h"
#include "quorvel_tools/core/save/serialization_manager.h"
#include "tests/quorvel_tools/core/save/profile_record.h"

namespace QuorvelTools::Core::Save {
namespace {

using testing::ProfileRecord;

enum class Tier : std::int32_t { Low = 0, High = 2 };

struct Mixed {
    float ratio = 0.1f;
    double precise = 0.1;
    Tier tier = Tier::High;
    bool flag = true;
    std::uint8_t small = 255;
    std::vector<int> counts{1, 2};
    FileConfiguration config;

    static constexpr auto SaveFields() {
        return std::tuple{Field("ratio", &Mixed::ratio),  Field("precise", &Mixed::precise),
                          Field("tier", &Mixed::tier),    Field("flag", &Mixed::flag),
                          Field("small", &Mixed::small),  Field("counts", &Mixed::counts),
                          Field("config", &Mixed::config)};
    }
};

TEST(SaveFields, WriteInDeclarationOrderWithShortNumbers) {
    EXPECT_EQ(SerializationManager::ToJsonText(Mixed{}),
              R"({"ratio":0.1,"precise":0.1,"tier":2,"flag":true,"small":255,"counts":[1,2],)"
              R"("config":{"directoryMode":0,"directory":"","fileName":"mySave","fileExtension":"save"}})");
}

TEST(SaveFields, NestedRecordsKeepWhatTheirMembersDoNotName) {
    Mixed m;
    OverwriteFieldsFromJson(nlohmann::json::parse(R"({"config":{"fileName":"x"},"counts":[],"tier":7})"), m);
    EXPECT_EQ(m.config.fileName, "x");
    EXPECT_EQ(m.config.fileExtension, "save");
    EXPECT_TRUE(m.counts.empty()) << "a list is replaced, not merged";
    EXPECT_EQ(static_cast<int>(m.tier), 7) << "an unnamed enum value is kept for the reader to judge";
}

TEST(SaveFields, AValueThatDoesNotFitNamesItsPlace) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"small":256})", "\"small\""},
        {R"({"small":-1})", "\"small\""},
        {R"({"ratio":1e39})", "\"ratio\""},
        {R"({"counts":[1,"2"]})", "\"counts[1]\""},
        {R"({"config":{"directoryMode":"FullPath"}})", "\"config.directoryMode\""},
        {R"({"flag":1})", "\"flag\""},
    };
    for (const auto& [text, place] : cases) {
        Mixed m;
        try {
            OverwriteFieldsFromJson(nlohmann::json::parse(text), m);
            ADD_FAILURE() << text << " was accepted";
        } catch (const FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(place), std::string::npos) << e.what();
        }
        EXPECT_EQ(m.small, 255);
        EXPECT_EQ(m.counts, (std::vector<int>{1, 2}));
    }
}

// Whole numbers written with a fraction or exponent, at the edges of 64-bit fields, where the
// integer's limit is not exactly a double.
TEST(SaveFields, WideIntegersWrittenAsFractionsStayInRange) {
    struct Wide {
        std::int64_t s = 1;
        std::uint64_t u = 1;
        static constexpr auto SaveFields() { return std::tuple{Field("s", &Wide::s), Field("u", &Wide::u)}; }
    };
    struct Case {
        const char* text;
        bool accepted;
        std::int64_t s;
        std::uint64_t u;
    };
    const std::vector<Case> cases = {
        {R"({"s":9223372036854775808.0})", false, 1, 1},  // 2^63
        {R"({"s":9223372036854774784.0})", true, 9223372036854774784, 1},
        {R"({"s":-9223372036854775808.0})", true, std::numeric_limits<std::int64_t>::min(), 1},
        {R"({"u":18446744073709551616.0})", false, 1, 1},  // 2^64
        {R"({"u":1.8446744073709550e19})", true, 1, 18446744073709549568u},
    };
    for (const Case& c : cases) {
        Wide w;
        bool accepted = true;
        try {
            OverwriteFieldsFromJson(nlohmann::json::parse(c.text), w);
        } catch (const FieldError&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, c.accepted) << c.text;
        EXPECT_EQ(w.s, c.s) << c.text;
        EXPECT_EQ(w.u, c.u) << c.text;
    }
}

TEST(SaveFields, NonFiniteNumbersComeBackAsNotANumber) {
    Mixed m;
    m.ratio = std::numeric_limits<float>::infinity();
    Mixed back;
    OverwriteFieldsFromJson(nlohmann::json::parse(SerializationManager::ToJsonText(m)), back);
    EXPECT_TRUE(std::isnan(back.ratio));
}

TEST(SaveFields, ANestedRecordListIsSavedInOrder) {
    ProfileRecord data;
    data.CreateDefault();
    EXPECT_EQ(data.levels.size(), 5u);
    data.ChangeData();
    data.levels.resize(2);
    data.levels[1].duration = 1.5f;
    EXPECT_EQ(data.ToText(),
              "Player\nscore = 10\nAchieved (True), Duration = 20\nAchieved (False), Duration = 1.5");
    EXPECT_EQ(SerializationManager::ToJsonText(data),
              R"({"score":10,"playerName":"Player","levels":[{"isDone":true,"duration":20.0},)"
              R"({"isDone":false,"duration":1.5}]})");
}

}  // namespace
}  // namespace QuorvelTools::Core::Save
