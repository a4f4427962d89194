/*
 * Runs the FileSystem helpers against real files in a temporary directory: atomic writes, appends,
 * bounded reads, the check for a writable directory and the setting aside of damaged files. Much
 * of it concerns what happens when something other than a regular file stands at a path: a FIFO, a
 * folder, a device or a symbolic link. Writes and directory checks return a std::error_code that
 * tests false on success, which is why success is asserted with ASSERT_FALSE or EXPECT_FALSE.
 * After a refusal the tests also look at the disk, to see that nothing there was changed.
 */
#include "platform/core/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

namespace fs = std::filesystem;

// Masks the result down to the permission bits. status follows links, so for a link this gives the
// mode of its target.
fs::perms ModeOf(const std::string& path) {
    return fs::status(path).permissions() & fs::perms::mask;
}

TEST(AtomicWrite, KeepsAnExistingFilesModeAndMakesNewOnesPrivate) {
    TempDir dir;
    const std::string shared = dir.File("shared.json");
    std::ofstream(shared) << "old";
    fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    // The bytes go to a temporary file that is renamed over the old one, so the old mode (0644
    // here) survives only if it is carried over to the new file.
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
    // Compares the whole directory listing, so any leftover of this write, under whatever name,
    // fails the test.
    EXPECT_EQ(names, (std::set<std::string>{"save.json", ".other.json.tmp-a1B2c3"}));
    EXPECT_EQ(FileSystem::ReadFile(dir.File("save.json")).value_or(""), "whole");
}

// What may stand where a file of ours is written, and what each write must say of it.
struct NotOurs {
    const char* name;
    FileSystem::FileKindError kind;
};

// Makes each kind of thing a write must not replace, in `dir`; a device only where mknod is
// allowed (as root).
std::vector<NotOurs> MakeThingsThatAreNotOurs(const TempDir& dir) {
    std::vector<NotOurs> made;
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns a vector.
    EXPECT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    made.push_back({"fifo", FileSystem::FileKindError::kFifo});
    fs::create_directory(dir.File("folder"));
    made.push_back({"folder", FileSystem::FileKindError::kDirectory});
    // The target of "link". Its text is checked after the writes, to show that nothing was written
    // through the link.
    std::ofstream(dir.File("outside")) << "not ours";
    fs::create_symlink(dir.File("outside"), dir.File("link"));
    made.push_back({"link", FileSystem::FileKindError::kSymlink});
    // Points at a device but is expected to be reported as a link: what counts is the thing at the
    // path itself, not where it leads.
    fs::create_symlink("/dev/null", dir.File("null-link"));
    made.push_back({"null-link", FileSystem::FileKindError::kSymlink});
    if (::mknod(dir.File("null").c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0) {
        made.push_back({"null", FileSystem::FileKindError::kCharacterDevice});
    }
    return made;
}

TEST(AtomicWrite, ReplacesOnlyARegularFileAndSaysWhatElseIsThere) {
    TempDir dir;
    const auto things = MakeThingsThatAreNotOurs(dir);
    for (const NotOurs& thing : things) {
        SCOPED_TRACE(thing.name);
        const std::string path = dir.File(thing.name);
        // symlink_status looks at the link and not at its target, so a link replaced by a regular
        // file would show up as a change of type.
        const fs::file_type before = fs::symlink_status(path).type();
        for (const bool append : {false, true}) {
            const std::error_code ec = append ? FileSystem::AppendToRegularFile(path, "line\n")
                                              : FileSystem::WriteFileAtomic(path, "bytes");
            EXPECT_EQ(ec, FileSystem::make_error_code(thing.kind)) << ec.message();
            // The same code also equals the generic invalid_argument condition, so a caller may
            // test for the exact kind or just for this.
            EXPECT_EQ(ec, std::errc::invalid_argument);
            EXPECT_EQ(fs::symlink_status(path).type(), before) << "left as it was";
        }
    }
    EXPECT_EQ(FileSystem::ReadFile(dir.File("outside")).value_or(""), "not ours");
    EXPECT_EQ(FileSystem::make_error_code(FileSystem::FileKindError::kFifo).message(),
              "a FIFO is there, not a regular file");
    EXPECT_FALSE(fs::exists(dir.File(".fifo.tmp"))) << "no temporary left behind";

    // A regular file, or nothing, is written as before.
    ASSERT_FALSE(FileSystem::AppendToRegularFile(dir.File("log"), "a\n"));
    ASSERT_FALSE(FileSystem::AppendToRegularFile(dir.File("log"), "b\n"));
    EXPECT_EQ(FileSystem::ReadFile(dir.File("log")).value_or(""), "a\nb\n");
    EXPECT_EQ(ModeOf(dir.File("log")), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(AtomicWrite, ALinkOrEmptyFolderAtTheTemporaryNameIsSweptAnythingElseIsNamed) {
    TempDir dir;
    std::ofstream(dir.File("victim")) << "not ours";
    // The temporary name for NAME is .NAME.tmp, so each of these four stands in the way of one
    // write: a.save, b.save, c.save and d.save.
    fs::create_symlink(dir.File("victim"), dir.File(".a.save.tmp"));  // planted, or left by a crash
    fs::create_directory(dir.File(".b.save.tmp"));
    fs::create_directories(dir.File(".c.save.tmp/inside"));
    ASSERT_EQ(::mkfifo(dir.File(".d.save.tmp").c_str(), 0600), 0);

    // The link is removed and not followed, and the empty folder is removed too, after which both
    // writes go through.
    EXPECT_FALSE(FileSystem::WriteFileAtomic(dir.File("a.save"), "a"));
    EXPECT_FALSE(FileSystem::WriteFileAtomic(dir.File("b.save"), "b"));
    EXPECT_EQ(FileSystem::ReadFile(dir.File("a.save")).value_or(""), "a");
    EXPECT_EQ(FileSystem::ReadFile(dir.File("victim")).value_or(""), "not ours") << "never written through";
    for (const char* blocked : {"c.save", "d.save"}) {
        SCOPED_TRACE(blocked);
        const std::error_code ec = FileSystem::WriteFileAtomic(dir.File(blocked), "x");
        // The error tells of the blocked temporary name and not of the target, at which nothing
        // exists.
        EXPECT_EQ(ec, FileSystem::make_error_code(FileSystem::FileKindError::kTemporaryBlocked));
        // The message has to contain this pattern literally, which tells a reader where to look
        // for the obstacle.
        EXPECT_NE(ec.message().find(".NAME.tmp"), std::string::npos) << ec.message();
        EXPECT_FALSE(fs::exists(dir.File(blocked)));
    }
    EXPECT_TRUE(fs::exists(dir.File(".c.save.tmp/inside"))) << "a folder with something in it is kept";
}

TEST(WritableDirectory, SweepsTheProbesOfChecksCutShortAndAnswersBadPathsWithoutThrowing) {
    TempDir dir;
    // This name and the next share a prefix but only this one is swept, so a match on the prefix
    // alone would delete too much.
    std::ofstream(dir.File(".write-check-a1B2c3")) << "";
    std::ofstream(dir.File(".write-check-keep")) << "";  // not a probe's name
    EXPECT_FALSE(FileSystem::CheckWritableDirectory(dir.path()));
    EXPECT_FALSE(fs::exists(dir.File(".write-check-a1B2c3")));
    EXPECT_TRUE(fs::exists(dir.File(".write-check-keep")));

    // Two links that point at each other, so resolving either never ends at a file. The first can
    // be made before its target exists.
    fs::create_symlink(dir.File("loop-b"), dir.File("loop-a"));
    fs::create_symlink(dir.File("loop-a"), dir.File("loop-b"));
    // Under a regular file, so that nothing is made on the way to the limit.
    std::ofstream(dir.File("plain-file")) << "";
    std::string deep = dir.File("plain-file");
    // Grows by 8 characters a turn until it has at least 5000, which is more than the 4096 that
    // Linux accepts for a path.
    while (deep.size() < 5000) {
        deep += "/segment";
    }
    // The single name of 300 characters is over the usual limit of 255 for one path component,
    // though the path as a whole is not too long.
    const std::string paths[] = {dir.File(std::string(300, 'n')), deep, dir.File("loop-a/inside"),
                                 dir.File("loop-a")};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path.substr(0, 80));
        // Declared outside the macro, so that the value assigned within it can still be checked on
        // the line after.
        std::error_code ec;
        EXPECT_NO_THROW(ec = FileSystem::CheckWritableDirectory(path));
        EXPECT_TRUE(ec);
        // The result is dropped on purpose: what matters here is that a bad path is answered
        // without an exception.
        EXPECT_NO_THROW((void)FileSystem::EnsureDirectory(path));
    }
}

// Content files are read through links (a content folder may link its pieces); the files the game
// keeps in its data folder never are, wherever the link points.
TEST(BoundedRead, ReadsOnlyRegularFilesWithinTheCap) {
    TempDir dir;
    std::ofstream(dir.File("small")) << "12345";
    // One byte more than the cap of 10 passed to the reads below, while "small" has 5.
    std::ofstream(dir.File("big")) << std::string(11, 'x');
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    fs::create_directory(dir.File("folder"));
    // A device without an end, reached through a link. Content reads follow the link and must
    // refuse by the kind of file, as the cap alone says nothing of what is being read.
    fs::create_symlink("/dev/zero", dir.File("zero"));
    fs::create_symlink(dir.File("small"), dir.File("link"));
    fs::create_symlink(dir.File("none"), dir.File("dangling"));

    const std::error_code link = FileSystem::FileKindError::kSymlink;
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // as content reads it
        std::error_code error;
        std::error_code dataError;  // as a data file reads it, when that differs
    };
    // An empty error means that the read succeeds. An empty last column means that data files give
    // the same result as content.
    const Case cases[] = {
        {"small", "12345", {}, {}},
        {"link", "12345", {}, link},
        {"big", std::nullopt, std::make_error_code(std::errc::file_too_large), {}},
        {"fifo", std::nullopt, FileSystem::FileKindError::kFifo, {}},  // returns at once, no writer needed
        {"folder", std::nullopt, FileSystem::FileKindError::kDirectory, {}},
        {"zero", std::nullopt, FileSystem::FileKindError::kCharacterDevice, link},  // would read without end
        {"missing", std::nullopt, std::make_error_code(std::errc::no_such_file_or_directory), {}},
        {"dangling", std::nullopt, std::make_error_code(std::errc::no_such_file_or_directory), link},
    };
    for (const Case& c : cases) {
        for (const bool data : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (data ? " (data file)" : " (content)"));
            const FileSystem::BoundedRead read = data ? FileSystem::ReadDataFile(dir.File(c.name), 10)
                                                      : FileSystem::ReadRegularFile(dir.File(c.name), 10);
            // For "link", content has no error and gets "12345", while a data file gets the
            // symlink error. For "small" the last column is empty, so both use the empty error and
            // succeed.
            const std::error_code expected = data && c.dataError ? c.dataError : c.error;
            // The bytes in the table are those of a content read, so they are ignored when an
            // error is expected: a failed read returns no bytes at all, not even a part.
            EXPECT_EQ(read.bytes, expected ? std::nullopt : c.bytes);
            EXPECT_EQ(read.error, expected);
            // The text of the problem is filled in exactly when there is an error.
            EXPECT_EQ(read.problem.empty(), !expected);
            if (expected == link) {
                EXPECT_EQ(read.problem, link.message());
            }
        }
    }
    EXPECT_NE(link.message().find("symbolic link"), std::string::npos);
}

// Setting a damaged file aside renames it; a link is not ours to move, nor what it points to.
TEST(SetAside, MovesWhatIsThereButALink) {
    TempDir dir;
    std::ofstream(dir.File("damaged")) << "junk";
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    std::ofstream(dir.File("target")) << "not ours";
    fs::create_symlink(dir.File("target"), dir.File("link"));
    std::string problem;
    // Success returns the new path, which is the old one with ".bad" added.
    EXPECT_EQ(FileSystem::SetAside(dir.File("damaged"), problem), dir.File("damaged.bad"));
    // A FIFO can be moved like a damaged file, since a rename does not have to open it.
    EXPECT_EQ(FileSystem::SetAside(dir.File("fifo"), problem), dir.File("fifo.bad"));
    // A refusal returns no path and explains itself in problem, which the next line reads.
    EXPECT_EQ(FileSystem::SetAside(dir.File("link"), problem), std::nullopt);
    EXPECT_NE(problem.find("symbolic link"), std::string::npos) << problem;
    EXPECT_EQ(fs::read_symlink(dir.File("link")), dir.File("target"));
    // Asks about the link itself, so that a moved link would be found even if its target were
    // missing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.File("link.bad"))));
    EXPECT_EQ(FileSystem::ReadFile(dir.File("target")).value_or(""), "not ours");
}

}  // namespace
}  // namespace canopy::testing
