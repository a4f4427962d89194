/*
 * Supplies component and asset types for JSON test files to name, and a fixture that gives a test
 * its own content folder. A test writes files through the fixture, loads them through Content, and
 * then looks at the loaded fields, at the journal where components note their callbacks, and at
 * the logged errors. The content root and the journal are static state, so the fixture sets the
 * one and empties the other before each test.
 */
#pragma once
// Test types registered with the content registry, and a fixture with its own content folder.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/content/type_registry.h"
#include "platform/core/behaviour.h"
#include "platform/core/data_asset.h"
#include "platform/core/file_system.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {

enum class Mood { Calm, Angry, Sleepy };

// One field of every kind.
class KindsAsset : public DataAssetOf<KindsAsset> {
public:
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    std::string label;
    Mood mood = Mood::Calm;
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    Quaternion rotation;
    Color tint;
    Rect area;
    LayerMask mask;
    AnimationCurve curve;
    std::vector<float> steps;
    std::vector<std::vector<int>> grid;
    std::map<std::string, float> weights;
    Ref<KindsAsset> next;
    std::vector<Ref<KindsAsset>> others;
    CANOPY_SERIALIZABLE(KindsAsset);
};

// Records its lifecycle into a shared journal, and what its references held at Awake.
class Linker : public Behaviour {
public:
    // One list for the components of this class and those derived from it, in the order of their
    // callbacks, with entries such as "Awake Coin".
    static std::vector<std::string>& Journal();

    Ref<SceneObject> target;
    Ref<Linker> peer;
    Ref<Transform> anchor;
    Ref<KindsAsset> tuning;
    Ref<SceneTemplate> spawn;
    std::vector<Ref<SceneObject>> group;
    float value = 0.0f;
    bool peerSetAtAwake = false;

    void Awake() override {
        // Noted at this moment because a reference filled in later would look the same once the
        // load is over.
        peerSetAtAwake = static_cast<bool>(peer);
        Journal().push_back("Awake " + name());
    }
    void OnEnable() override { Journal().push_back("OnEnable " + name()); }

private:
    CANOPY_SERIALIZABLE(Linker);
};

// Runs before ordinary components.
class EarlyLinker final : public Linker {
public:
    [[nodiscard]] int ExecutionOrder() const override { return -100; }
};

// Has a pure virtual method, so no instance can be made of it; a file that names this type must be
// refused. Wheel is the concrete type beside it.
class AbstractPart : public Behaviour {
public:
    virtual void Spin() = 0;
    float radius = 1.0f;
    CANOPY_SERIALIZABLE(AbstractPart);
};

class Wheel final : public AbstractPart {
public:
    void Spin() override {}
    int spokes = 0;
    CANOPY_SERIALIZABLE(Wheel);
};

class ContentTest : public EngineFixture {
protected:
    ContentTest() {
        Content::SetRoot(content_.path());
        Linker::Journal().clear();
    }

    // Writes a file under the content folder.
    void Write(const std::string& path, const std::string& text) {
        const std::string full = content_.File(path);
        // Everything up to the last slash is the folder, so "templates/piece.json" gets its
        // "templates" folder made first.
        FileSystem::EnsureDirectory(full.substr(0, full.rfind('/')));
        // The call's result converts to true on failure. A failed ASSERT leaves only this helper,
        // and the calling test goes on.
        ASSERT_FALSE(FileSystem::WriteFileAtomic(full, text)) << path;
    }
    // True when one error names all of `parts`.
    [[nodiscard]] bool ErrorMentions(const std::vector<std::string>& parts) const {
        for (const LogEntry& e : log.entries()) {
            if (e.level != LogLevel::Error) {
                continue;
            }
            // Starts afresh for each entry, so parts spread over two errors don't count as a
            // match.
            bool all = true;
            for (const std::string& p : parts) {
                all = all && e.message.find(p) != std::string::npos;
            }
            if (all) {
                return true;
            }
        }
        return false;
    }
    // Joins the error messages, one to a line. An empty result means that no error was logged, and
    // tests also print it to explain a failure.
    [[nodiscard]] std::string Errors() const {
        std::string out;
        for (const LogEntry& e : log.entries()) {
            if (e.level == LogLevel::Error) {
                out += e.message + "\n";
            }
        }
        return out;
    }

    TempDir content_;
};

}  // namespace canopy::testing
