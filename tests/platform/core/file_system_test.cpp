#include "platform/core/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

namespace fs = std::filesystem;

fs::perms ModeOf(const std::string& path) {
    return fs::status(path).permissions() & fs::perms::mask;
}

TEST(AtomicWrite, KeepsAnExistingFilesModeAndMakesNewOnesPrivate) {
    TempDir dir;
    const std::string shared = dir.File("shared.json");
    std::ofstream(shared) << "old";
    fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    ASSERT_FALSE(FileSystem::WriteFileAtomic(shared, "new"));
    EXPECT_EQ(ModeOf(shared), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::others_read);

    const std::string fresh = dir.File("fresh.json");
    ASSERT_FALSE(FileSystem::WriteFileAtomic(fresh, "x"));
    EXPECT_EQ(ModeOf(fresh), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(AtomicWrite, TemporariesOfWritesCutShortAreGoneAfterTheNextWrite) {
    TempDir dir;
    // What a kill between writing and renaming leaves: the fixed name, and the random names of
    // earlier versions. Another file's temporaries are not ours to remove.
    for (const char* left :
         {".save.json.tmp", ".save.json.tmp-a1B2c3", ".save.json.tmp-zzzzzz", ".other.json.tmp-a1B2c3"}) {
        std::ofstream(dir.File(left)) << "partial";
    }
    ASSERT_FALSE(FileSystem::WriteFileAtomic(dir.File("save.json"), "whole"));
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        names.insert(e.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"save.json", ".other.json.tmp-a1B2c3"}));
    EXPECT_EQ(FileSystem::ReadFile(dir.File("save.json")).value_or(""), "whole");
}

TEST(BoundedRead, ReadsOnlyRegularFilesWithinTheCap) {
    TempDir dir;
    std::ofstream(dir.File("small")) << "12345";
    std::ofstream(dir.File("big")) << std::string(11, 'x');
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    fs::create_directory(dir.File("folder"));
    fs::create_symlink("/dev/zero", dir.File("zero"));
    fs::create_symlink(dir.File("small"), dir.File("link"));

    struct Case {
        const char* name;
        std::optional<std::string> bytes;
        std::errc error;
    };
    const Case cases[] = {
        {"small", "12345", {}},
        {"link", "12345", {}},  // a link to a regular file is read through
        {"big", std::nullopt, std::errc::file_too_large},
        {"fifo", std::nullopt, std::errc::invalid_argument},  // returns at once, no writer needed
        {"folder", std::nullopt, std::errc::invalid_argument},
        {"zero", std::nullopt, std::errc::invalid_argument},  // would read without end
        {"missing", std::nullopt, std::errc::no_such_file_or_directory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileSystem::BoundedRead read = FileSystem::ReadRegularFile(dir.File(c.name), 10);
        EXPECT_EQ(read.bytes, c.bytes);
        if (!c.bytes) {
            EXPECT_EQ(read.error, c.error);
            EXPECT_FALSE(read.problem.empty());
        }
    }
}

}  // namespace
}  // namespace canopy::testing
