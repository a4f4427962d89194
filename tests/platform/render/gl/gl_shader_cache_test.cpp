// The renderer's shader cache against a real driver: whatever stands in the data folder under the
// cache's name, the renderer starts, draws the same picture, says in the log what it did with the
// file, and leaves alone what is not its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/file_system.h"
#include "platform/core/scene_object.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_program_cache.h"
#include "platform/render/render_settings.h"
#include "tests/platform/render/gl/gl_fixture.h"

namespace canopy::testing {
namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

std::string ReadAll(const std::string& path) {
    return FileSystem::ReadFile(path).value_or("<none>");
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool IsLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

class GlShaderCacheTest : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        RenderSettings& s = SceneObject::Create("Env").AddComponent<RenderSettings>();
        s.environment.skyTopColor = kBlue;
        s.environment.skyHorizonColor = kBlue;
        s.environment.fog = false;
        AddCamera();
        AddShape("Box", {PrimitiveType::Box, {1, 1, 1}, 1, 2}, kRed, {0, 0, 5});
        // Drawn by the fixture's start, which has no cache.
        Draw();
        reference_ = pixels_;
        ASSERT_TRUE(ColorNear(Pixel(kWidth / 2, kHeight / 2), kRed));
        ASSERT_TRUE(ColorNear(Pixel(2, kHeight / 2), kBlue, 0.2f));
    }
    // Starts the renderer again with the cache at `path`; false when it would not start.
    bool Restart(const std::string& path) {
        renderer_->Shutdown();
        std::string error;
        const bool started = renderer_->Init(window_.isEs(), error, path);
        EXPECT_TRUE(error.empty()) << error;
        return started;
    }
    // The box over the sky, exactly as a start without any cache draws it.
    void ExpectThePicture() {
        Draw();
        EXPECT_TRUE(pixels_ == reference_);
    }

private:
    std::vector<std::uint8_t> reference_;
};

TEST_F(GlShaderCacheTest, WhateverStandsAtTheCachesNameTheGameStartsAndDrawsTheSame) {
    if (!gl::GlProgram::BinariesSupported()) {
        GTEST_SKIP() << "this driver hands out no program binaries";
    }
    constexpr int kAll = gl::GlRenderer::kProgramCount;
    // A good cache of this driver's, written by a first start.
    TempDir made;
    const std::string good = made.File("shaders.cache");
    ASSERT_TRUE(Restart(good));
    EXPECT_EQ(renderer_->programsFromCache(), 0);
    const std::string bytes = ReadAll(good);
    ASSERT_GT(bytes.size(), 64u);
    ASSERT_TRUE(Restart(good));
    ASSERT_EQ(renderer_->programsFromCache(), kAll);
    std::string spoiled = bytes;  // the last bytes belong to the last program's binary
    for (std::size_t i = spoiled.size() - 16; i < spoiled.size(); ++i) {
        spoiled[i] = static_cast<char>(~spoiled[i]);
    }
    gl::GlProgramCache another("", "gl|Another vendor|Another renderer|9.9|");
    another.Put(1, {7, "not a binary of this driver"});

    enum class After { Ours, SetAside, LeftAlone, Nothing };
    struct Case {
        const char* name;
        std::string file;  // what stands at the name beforehand; "" none
        bool link;         // a link to a good cache elsewhere instead
        int fromCache;
        const char* logged;  // a warning or note that says what was done, "" none
        After after;
    };
    const Case cases[] = {
        {"no file", "", false, 0, "", After::Ours},
        {"this driver's file", bytes, false, kAll, "", After::Ours},
        {"cut short", bytes.substr(0, bytes.size() / 2), false, 0, "damaged", After::SetAside},
        {"garbage", std::string(300, 'g'), false, 0, "damaged", After::SetAside},
        {"a binary the driver refuses", spoiled, false, kAll - 1, "refused", After::Ours},
        {"another driver's or version's file", another.Serialize(), false, 0, "another driver", After::Ours},
        {"a link to a good cache", "", true, 0, "not used", After::LeftAlone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture seen;
        TempDir dir;
        const std::string path = dir.File("shaders.cache");
        if (c.link) {
            ASSERT_EQ(symlink(good.c_str(), path.c_str()), 0);
        } else if (!c.file.empty()) {
            WriteAll(path, c.file);
        }
        ASSERT_TRUE(Restart(path));
        EXPECT_EQ(renderer_->programsFromCache(), c.fromCache);
        if (*c.logged) {
            EXPECT_TRUE(seen.Contains(LogLevel::Warning, c.logged) ||
                        seen.Contains(LogLevel::Info, c.logged));
        }
        ExpectThePicture();
        switch (c.after) {
            case After::SetAside:
                EXPECT_EQ(ReadAll(path + ".bad"), c.file);
                [[fallthrough]];
            case After::Ours:
                // Written again, whole: the next start takes every program from it.
                ASSERT_TRUE(Restart(path));
                EXPECT_EQ(renderer_->programsFromCache(), kAll);
                break;
            case After::LeftAlone:
                EXPECT_TRUE(IsLink(path));
                EXPECT_EQ(ReadAll(good), bytes);
                break;
            case After::Nothing:
                break;
        }
    }
}

// A data folder that cannot take the file: the programs are compiled each start, said once in
// the log, and the game draws as ever.
TEST_F(GlShaderCacheTest, AFolderThatCannotBeWrittenCostsACompileNotAStart) {
    if (!gl::GlProgram::BinariesSupported()) {
        GTEST_SKIP() << "this driver hands out no program binaries";
    }
    TempDir dir;
    const std::string notAFolder = dir.File("data");
    WriteAll(notAFolder, "a file where the data folder should be");
    std::string readOnly = dir.File("read-only");
    ASSERT_TRUE(FileSystem::EnsureDirectory(readOnly));
    ASSERT_EQ(chmod(readOnly.c_str(), 0500), 0);
    for (const std::string& folder : {notAFolder, readOnly}) {
        SCOPED_TRACE(folder);
        if (folder == readOnly && geteuid() == 0) {
            continue;  // the superuser writes into a read-only folder all the same
        }
        const std::string path = FileSystem::Join(folder, "shaders.cache");
        for (int start = 0; start < 2; ++start) {
            LogCapture seen;
            ASSERT_TRUE(Restart(path));
            EXPECT_EQ(renderer_->programsFromCache(), 0);
            EXPECT_TRUE(
                seen.Contains(LogLevel::Warning, folder == readOnly ? "cannot be written" : "not used"));
            ExpectThePicture();
        }
        std::error_code ec;
        EXPECT_FALSE(std::filesystem::exists(path, ec));
    }
    EXPECT_EQ(ReadAll(notAFolder), "a file where the data folder should be");
    chmod(readOnly.c_str(), 0700);
}

}  // namespace
}  // namespace canopy::testing
