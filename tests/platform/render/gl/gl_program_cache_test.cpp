/*
 * Tests the store of compiled program binaries, both in memory and on disk. Some tests pass
 * serialized bytes straight to Parse; the others go through Load, Put and Save on a path in a
 * temporary directory, then open a second cache on the same path to see what really reached the
 * file. Each cache is tied to a driver string, and the tests separate bytes that are damaged from
 * bytes that are whole but belong to another driver.
 */
#include "platform/render/gl/gl_program_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/file_system.h"
#include "tests/support/engine_fixture.h"

namespace canopy::gl {
namespace {

using canopy::testing::TempDir;

std::string ReadAll(const std::string& path) {
    // The marker keeps a missing file distinct from an empty one when contents are compared.
    return FileSystem::ReadFile(path).value_or("<none>");
}

void WriteAll(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before a test loads the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string CacheWithOneProgram(const std::string& driver) {
    GlProgramCache cache("", driver);
    cache.Put(7, {42, "binary bytes"});
    return cache.Serialize();
}

TEST(GlProgramCacheTest, KeepsProgramsForTheSameDriverOnly) {
    const std::string bytes = CacheWithOneProgram("gl|Mesa|llvmpipe|4.5|");
    GlProgramCache same("", "gl|Mesa|llvmpipe|4.5|");
    // Starts as true so that the check below proves Parse cleared it.
    bool damaged = true;
    ASSERT_TRUE(same.Parse(bytes, damaged));
    EXPECT_FALSE(damaged);
    ASSERT_NE(same.Find(7), nullptr);
    EXPECT_EQ(same.Find(7)->format, 42u);
    EXPECT_EQ(same.Find(7)->bytes, "binary bytes");
    // A driver of another version: whole, not damaged, but nothing of it is used.
    GlProgramCache other("", "gl|Mesa|llvmpipe|4.6|");
    EXPECT_FALSE(other.Parse(bytes, damaged));
    EXPECT_FALSE(damaged);
    EXPECT_EQ(other.Find(7), nullptr);
}

TEST(GlProgramCacheTest, EveryCutOrSpoiltFileIsDamagedAndYieldsNothing) {
    const std::string bytes = CacheWithOneProgram("d");
    // Covers every proper prefix, from the empty string up to one byte short of the whole.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        GlProgramCache cache("", "d");
        bool damaged = false;
        EXPECT_FALSE(cache.Parse(bytes.substr(0, n), damaged)) << n;
        EXPECT_TRUE(damaged) << n;
        EXPECT_EQ(cache.size(), 0u) << n;
    }
    GlProgramCache cache("", "d");
    bool damaged = false;
    EXPECT_FALSE(cache.Parse(bytes + "?", damaged));
    EXPECT_TRUE(damaged);
    EXPECT_FALSE(cache.Parse(std::string(64, '\0'), damaged));
    EXPECT_TRUE(damaged);
}

TEST(GlProgramCacheTest, KeysTellSourcesApart) {
    EXPECT_EQ(GlProgramCache::Key("a", "b"), GlProgramCache::Key("a", "b"));
    EXPECT_NE(GlProgramCache::Key("a", "b"), GlProgramCache::Key("b", "a"));
    // Both pairs join to "abc", so the key has to depend on where the first source ends as well as
    // on the characters.
    EXPECT_NE(GlProgramCache::Key("ab", "c"), GlProgramCache::Key("a", "bc"));
}

TEST(GlProgramCacheTest, WritesOnlyWhatChangedAndReadsItBack) {
    TempDir dir;
    const std::string path = dir.File("shaders.cache");
    {
        GlProgramCache cache(path, "d");
        cache.Load();
        // Saving with nothing to write counts as success, though no file appears.
        EXPECT_TRUE(cache.Save());
        EXPECT_FALSE(std::filesystem::exists(path));  // nothing to keep yet
        cache.Put(1, {5, "abc"});
        EXPECT_TRUE(cache.Save());
    }
    GlProgramCache again(path, "d");
    again.Load();
    ASSERT_NE(again.Find(1), nullptr);
    EXPECT_EQ(again.Find(1)->bytes, "abc");
    // A binary the driver refused is dropped from the file too.
    again.Drop(1);
    EXPECT_TRUE(again.Save());
    // A fresh cache is needed here: looking in the one that dropped the entry would not show what
    // the file holds.
    GlProgramCache third(path, "d");
    third.Load();
    EXPECT_EQ(third.size(), 0u);
}

TEST(GlProgramCacheTest, ADamagedFileIsSetAsideBeforeItIsReplaced) {
    TempDir dir;
    const std::string path = dir.File("shaders.cache");
    WriteAll(path, "canopy-shader-cache 1\ngarbage");
    GlProgramCache cache(path, "d");
    cache.Load();
    EXPECT_EQ(cache.size(), 0u);
    cache.Put(1, {5, "abc"});
    EXPECT_TRUE(cache.Save());
    // The bytes set aside are exactly the ones found, and the cache's own name is free for the new
    // file.
    EXPECT_EQ(ReadAll(path + ".bad"), "canopy-shader-cache 1\ngarbage");
    GlProgramCache again(path, "d");
    again.Load();
    EXPECT_NE(again.Find(1), nullptr);
}

TEST(GlProgramCacheTest, AnotherDriversFileIsReplacedWithoutBeingKept) {
    TempDir dir;
    const std::string path = dir.File("shaders.cache");
    WriteAll(path, CacheWithOneProgram("old driver"));
    GlProgramCache cache(path, "new driver");
    cache.Load();
    EXPECT_EQ(cache.Find(7), nullptr);
    cache.Put(8, {5, "abc"});
    EXPECT_TRUE(cache.Save());
    // A file for another driver is whole, so unlike a damaged one it leaves no copy behind.
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
    GlProgramCache again(path, "new driver");
    again.Load();
    EXPECT_NE(again.Find(8), nullptr);
}

// A link (to a good cache or elsewhere) or a FIFO at the cache's name is neither read, followed,
// waited on nor replaced.
TEST(GlProgramCacheTest, WhatIsNotARegularFileIsLeftAlone) {
    TempDir dir;
    const std::string good = dir.File("elsewhere");
    WriteAll(good, CacheWithOneProgram("d"));
    const std::string link = dir.File("link.cache");
    ASSERT_EQ(symlink(good.c_str(), link.c_str()), 0);
    const std::string fifo = dir.File("fifo.cache");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {link, fifo}) {
        GlProgramCache cache(path, "d");
        // Opening a FIFO for reading normally blocks until a writer comes, so a Load that did so
        // would hang the test here.
        cache.Load();
        EXPECT_EQ(cache.Find(7), nullptr) << path;
        cache.Put(9, {5, "abc"});
        // There is an entry to write, so Save reports failure rather than the success it gives
        // when nothing has changed.
        EXPECT_FALSE(cache.Save()) << path;
    }
    // Writing through the link would have changed this target. The comparison relies on the same
    // single entry serializing to the same bytes each time.
    EXPECT_EQ(ReadAll(good), CacheWithOneProgram("d"));
    struct stat st {};
    // Uses lstat because stat would follow the link and describe its target.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(GlProgramCacheTest, AFileOverTheBoundIsNotRead) {
    TempDir dir;
    const std::string path = dir.File("shaders.cache");
    // One byte over the bound is the smallest size that must be refused.
    WriteAll(path, std::string(GlProgramCache::kMostFileBytes + 1, 'x'));
    GlProgramCache cache(path, "d");
    cache.Load();
    EXPECT_EQ(cache.size(), 0u);
    cache.Put(1, {5, "abc"});
    EXPECT_TRUE(cache.Save());
    // An oversized file is set aside like a damaged one, and does not stop the new cache from
    // being saved.
    EXPECT_TRUE(std::filesystem::exists(path + ".bad"));
}

}  // namespace
}  // namespace canopy::gl
