/*
 * Points the content system at a temporary folder and writes the JSON of template levels and
 * sequences into it. The helpers share one naming rule: id "a" stands for templates/a.json and
 * levels/a.json, and a sequence refers to the latter, so its ids must match those given to
 * WriteTemplateLevel. The remaining helpers search the captured log.
 */
#pragma once
// An engine with its own content folder, for level content written by the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::LevelManager::testing {

class LevelContentFixture : public canopy::testing::EngineFixture {
protected:
    // content_ is declared last in the class but is already built here, since members are
    // constructed before the constructor's body runs.
    LevelContentFixture() { canopy::Content::SetRoot(content_.path()); }

    void Write(const std::string& path, const std::string& text) {
        const std::string full = content_.File(path);
        // The text before the last slash is the parent directory, so path may name a folder that
        // does not exist yet.
        canopy::FileSystem::EnsureDirectory(full.substr(0, full.rfind('/')));
        // The write returns an error value, so false means success. A failed ASSERT leaves only
        // this helper, and the calling test runs on.
        ASSERT_FALSE(canopy::FileSystem::WriteFileAtomic(full, text)) << path;
    }
    // A template level: a root carrying a test PrefabLevel, with `blocks` children.
    void WriteTemplateLevel(const std::string& id, int blocks = 2) {
        // The comma goes before each block but the first; blocks = 0 gives an empty list, which is
        // still valid JSON.
        std::string children;
        for (int i = 0; i < blocks; ++i) {
            children += std::string(i ? ", " : "") + R"({"name": "Block )" + std::to_string(i) + R"("})";
        }
        Write("templates/" + id + ".json", R"({"root": {"name": ")" + id +
                                               R"(", "transform": {"localPosition": [0, 0, 5]},
                  "components": [{"type": "Tests.PrefabLevel"}],
                  "children": [)" + children + "]}}");
        Write("levels/" + id + ".json", R"({"type": "PrefabLevelData", "fields": {"m_id": ")" + id +
                                            R"(", "m_levelRef": {"path": "templates/)" + id + R"(.json"}}})");
    }
    void WriteLoopSequence(const std::string& file, const std::vector<std::string>& ids, int reset = 0) {
        // Ids are pasted in without escaping, so they must not hold quotes or backslashes. With
        // three ids and reset 0, level number 3 is position 0 again.
        std::string list;
        for (const std::string& id : ids) {
            list += std::string(list.empty() ? "" : ", ") + R"({"path": "levels/)" + id + R"(.json"})";
        }
        Write(file, R"({"type": "LevelSequenceByLoop", "fields": {"m_levelsData": [)" + list +
                        R"(], "m_resetIndex": )" + std::to_string(reset) + "}}");
    }
    [[nodiscard]] bool Logged(canopy::LogLevel level, const std::vector<std::string>& parts) const {
        // One single entry must have the level and contain all the parts, in whatever order; parts
        // spread over two entries do not count.
        for (const canopy::LogEntry& e : log.entries()) {
            bool all = e.level == level;
            for (const std::string& p : parts) {
                all = all && e.message.find(p) != std::string::npos;
            }
            if (all) {
                return true;
            }
        }
        return false;
    }
    // An empty result means no error was logged. Tests also print it as the reason when a load
    // fails.
    [[nodiscard]] std::string Errors() const {
        std::string out;
        for (const canopy::LogEntry& e : log.entries()) {
            if (e.level == canopy::LogLevel::Error) {
                out += e.message + "\n";
            }
        }
        return out;
    }

    canopy::testing::TempDir content_;
};

}  // namespace QuorvelTools::LevelManager::testing
