// The byte entry points that the loaders read files through (and the fuzz targets call directly)
// take and refuse exactly what the file loaders do.

#include <gtest/gtest.h>

#include <string>

#include "quorvel_tools/core/save/serialization_manager.h"
#include "tests/quorvel_tools/core/save/profile_record.h"
#include "tests/quorvel_tools/core/save/save_files.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::Save {
namespace {

using testing::ProfileRecord;

using Mode = SerializationManager::ExistingFileResolveMode;

class SaveBytesTest : public canopy::testing::EngineFixture {
protected:
    std::string At(const std::string& name) const { return dataDir() + "/" + name; }
    // The order matters: CreateDefault resets the score and makes five levels, then ChangeData
    // sets the score to 10 and marks the first level done with 20 seconds. Swapped, the progress
    // would be lost.
    static ProfileRecord Sample() {
        ProfileRecord data;
        data.CreateDefault();
        data.ChangeData();
        return data;
    }
};

TEST_F(SaveBytesTest, WrittenFilesParseFromTheirBytesAsTheLoadersReadThem) {
    // Both files hold the same record, so the one tree loaded from the JSON file can serve as the
    // expected value for both formats.
    ASSERT_TRUE(SerializationManager::SaveToJson(Sample(), At("a.save"), Mode::Replace));
    ASSERT_TRUE(SerializationManager::SaveToBinary(Sample(), At("a.bin"), Mode::Replace));
    const std::optional<nlohmann::json> loaded = SerializationManager::LoadFromJson(At("a.save"));
    // Guards the dereferences of the optional below.
    ASSERT_TRUE(loaded);
    EXPECT_EQ(SerializationManager::ParseJsonBytes(testing::ReadBytes(At("a.save"))), *loaded);
    // A byte-order mark selects the encoding, as it does for a file.
    EXPECT_EQ(SerializationManager::ParseJsonBytes("\xEF\xBB\xBF" + testing::ReadBytes(At("a.save"))),
              *loaded);
    EXPECT_EQ(SerializationManager::ParseBinaryBytes(testing::ReadBytes(At("a.bin"))), *loaded);
}

TEST_F(SaveBytesTest, BytesTheLoadersRefuseThrow) {
    // Built by a lambda called on the spot. It uses EXPECT because a fatal ASSERT needs a function
    // returning void, and this one returns the bytes.
    const std::string stream = [&] {
        EXPECT_TRUE(SerializationManager::SaveToBinary(Sample(), At("a.bin"), Mode::Replace));
        return testing::ReadBytes(At("a.bin"));
    }();
    EXPECT_THROW(static_cast<void>(SerializationManager::ParseBinaryBytes(R"({"score":1})")), FieldError)
        << "JSON text is not a byte stream";
    EXPECT_THROW(static_cast<void>(SerializationManager::ParseBinaryBytes(stream.substr(3))), FieldError)
        << "a stream without its mark";
    EXPECT_THROW(
        static_cast<void>(SerializationManager::ParseBinaryBytes(stream.substr(0, stream.size() - 1))),
        FieldError)
        << "a truncated stream";
    // The 300 brackets are balanced, so the text is well-formed JSON and only its depth can cause
    // the refusal.
    EXPECT_THROW(static_cast<void>(
                     SerializationManager::ParseJsonBytes(std::string(300, '[') + std::string(300, ']'))),
                 FieldError)
        << "the nesting limit holds for bytes too";
    // FF FE is the little-endian UTF-16 mark; the single byte after it is half of a two-byte unit.
    EXPECT_THROW(static_cast<void>(SerializationManager::ParseJsonBytes("\xFF\xFE{")), FieldError)
        << "UTF-16 with an odd number of bytes";
}

}  // namespace
}  // namespace QuorvelTools::Core::Save
