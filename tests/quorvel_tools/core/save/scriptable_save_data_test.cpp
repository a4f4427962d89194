// ScriptableSaveData as content: an asset file gives its file configuration and score, and the
// asset saves and loads through that configuration.
#include "quorvel_tools/core/save/scriptable_save_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/content.h"
#include "tests/platform/content/content_fixture.h"
#include "tests/quorvel_tools/core/save/save_files.h"

namespace QuorvelTools::Core::Save::testing {
namespace {

using canopy::Content;
using Mode = FileConfiguration::DirectoryMode;

class ScriptableSaveDataContent : public canopy::testing::ContentTest {
protected:
    // An asset file whose saveConfig is the given JSON object body.
    void WriteAsset(const std::string& path, const std::string& saveConfig, float score = 0.0f) {
        Write(path, R"({"type": "ScriptableSaveData", "fields": {"saveConfig": {)" + saveConfig +
                        R"(}, "score": )" + std::to_string(score) + "}}");
    }
};

TEST_F(ScriptableSaveDataContent, AnAssetSavesAndLoadsThroughItsOwnConfiguration) {
    WriteAsset("scriptable_save_data.json",
               R"("directoryMode": "RelativeToPersistentDataPath", "directory": "samples",
        "fileName": "scriptableSave", "fileExtension": "save")");
    auto* asset = Content::Load<ScriptableSaveData>("scriptable_save_data.json");
    ASSERT_NE(asset, nullptr) << Errors();
    EXPECT_EQ(asset->saveConfig.directoryMode, Mode::RelativeToPersistentDataPath);
    EXPECT_EQ(asset->saveConfig.fileName, "scriptableSave");
    EXPECT_EQ(asset->saveFileConfig(), nullptr) << "the run-time configuration is set by the hooks only";

    const std::string path = dataDir() + "/samples/scriptableSave.save";
    asset->score = 4.5f;
    asset->Save();
    ASSERT_TRUE(std::filesystem::exists(path)) << "the directory chain is made by the save";
    asset->score = 1.0f;
    EXPECT_TRUE(asset->Load());
    EXPECT_EQ(asset->score, 4.5f);
    EXPECT_EQ(asset->saveFileConfig().get(), &asset->saveConfig);

    std::filesystem::remove(path);
    EXPECT_FALSE(asset->Load());
    EXPECT_EQ(asset->score, 0.0f) << "a failed load resets the score";
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Warning, path));
}

TEST_F(ScriptableSaveDataContent, EveryConfigurationKeyAndModeReads) {
    WriteAsset("full.json",
               R"("directoryMode": "FullPath", "directory": ")" + dataDir() +
                   R"(/abs", "fileName": "slot", "fileExtension": "dat")",
               2.0f);
    // Keys left out keep the configuration's own defaults.
    WriteAsset("partial.json", R"("directory": "sub")");
    auto* full = Content::Load<ScriptableSaveData>("full.json");
    auto* partial = Content::Load<ScriptableSaveData>("partial.json");
    ASSERT_TRUE(full && partial) << Errors();
    EXPECT_EQ(full->score, 2.0f);
    EXPECT_EQ(full->saveConfig.GetFilePath(), dataDir() + "/abs/slot.dat");
    EXPECT_EQ(partial->saveConfig.GetFilePath(), dataDir() + "/sub/mySave.save");

    // Written back, the asset reads as the same content.
    const canopy::Json written = Content::WriteAsset(*full);
    EXPECT_EQ(written["fields"]["saveConfig"]["directoryMode"], "FullPath");
    EXPECT_EQ(written["fields"]["saveConfig"]["fileExtension"], "dat");
}

TEST_F(ScriptableSaveDataContent, ABadConfigurationIsRefusedNamingTheFileAndThePlace) {
    struct Case {
        const char* saveConfig;
        std::vector<std::string> mention;
    };
    const Case cases[] = {
        {R"("filename": "x")",
         {"#/fields/saveConfig/filename", "unknown field",
          "directoryMode, directory, fileName, fileExtension"}},
        {R"("directoryMode": "Relative")",
         {"#/fields/saveConfig/directoryMode", "RelativeToPersistentDataPath, FullPath"}},
        {R"("directoryMode": 1)", {"#/fields/saveConfig/directoryMode", "expected the name"}},
        {R"("fileName": 3)", {"#/fields/saveConfig/fileName", "expected a string"}},
        // A content file does not decide that a save lives outside the data folder.
        {R"("directory": "../../x")", {"#/fields/saveConfig/directory", "climbs out of the data folder"}},
        {R"("directory": "/tmp")", {"#/fields/saveConfig/directory", "relative to the data folder"}},
        {R"("directoryMode": "FullPath", "directory": "/tmp")",
         {"#/fields/saveConfig/directory", "not in the data folder"}},
        {R"("fileName": "../x")", {"#/fields/saveConfig/fileName", "a name, not a path"}},
        {R"("fileName": "")", {"#/fields/saveConfig/fileName", "empty"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = "bad" + std::to_string(n++) + ".json";
        WriteAsset(file, c.saveConfig);
        std::vector<std::string> mention = c.mention;
        mention.push_back(file);
        EXPECT_EQ(Content::Load<ScriptableSaveData>(file), nullptr) << c.saveConfig;
        EXPECT_TRUE(ErrorMentions(mention)) << c.saveConfig << "\n" << Errors();
    }
    Write("flat.json", R"({"type": "ScriptableSaveData", "fields": {"saveConfig": "Save.save"}})");
    EXPECT_EQ(Content::Load<ScriptableSaveData>("flat.json"), nullptr);
    EXPECT_TRUE(ErrorMentions({"flat.json", "#/fields/saveConfig", "expected a record"})) << Errors();
}

TEST_F(ScriptableSaveDataContent, AFileNamingAnotherPlaceDoesNotMoveTheAsset) {
    WriteAsset("asset.json", R"("fileName": "asset")");
    auto* asset = Content::Load<ScriptableSaveData>("asset.json");
    ASSERT_NE(asset, nullptr) << Errors();
    const std::string elsewhere = dataDir() + "/elsewhere";
    WriteBytes(dataDir() + "/asset.save",
               R"({"saveConfig":{"directoryMode":1,"directory":")" + elsewhere + R"("},"score":3})");

    EXPECT_TRUE(asset->Load());
    EXPECT_EQ(asset->score, 3.0f);
    EXPECT_EQ(asset->saveConfig.directoryMode, Mode::RelativeToPersistentDataPath);
    EXPECT_EQ(asset->saveConfig.directory, "");
    asset->Save();
    EXPECT_FALSE(std::filesystem::exists(elsewhere));
    EXPECT_NE(ReadBytes(dataDir() + "/asset.save").find(R"("score":3)"), std::string::npos);
}

TEST_F(ScriptableSaveDataContent, ACopyOfALoadedAssetSavesThroughItsOwnConfiguration) {
    WriteAsset("asset.json", R"("fileName": "asset")", 6.0f);
    auto* asset = Content::Load<ScriptableSaveData>("asset.json");
    ASSERT_NE(asset, nullptr) << Errors();
    asset->Save();  // points the asset's run-time configuration at its saveConfig

    // The registry's copy is the one templates and run-time copies get.
    std::unique_ptr<canopy::Object> object = canopy::TypeRegistry::FindFor(*asset)->Copy(*asset);
    auto& copy = dynamic_cast<ScriptableSaveData&>(*object);
    EXPECT_EQ(copy.score, 6.0f);
    EXPECT_EQ(copy.saveFileConfig().get(), &copy.saveConfig);
    copy.saveConfig.fileName = "copy";
    copy.score = 8.0f;
    copy.Save();
    EXPECT_NE(ReadBytes(dataDir() + "/copy.save").find(R"("score":8)"), std::string::npos);
    EXPECT_EQ(asset->saveConfig.fileName, "asset");
    EXPECT_NE(ReadBytes(dataDir() + "/asset.save").find(R"("score":6)"), std::string::npos);
}

}  // namespace
}  // namespace QuorvelTools::Core::Save::testing
