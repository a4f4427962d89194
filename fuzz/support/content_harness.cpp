/*
 * Gives the content targets a content root on disk and the comparisons they judge results by.
 * PrepareContent copies the tree once and loads its scenes; after that WithContent replaces the
 * input file and runs the caller's body under a new engine for each input. The root and data
 * directories are fixed per process, so files from one input stay on disk for the next unless
 * overwritten. Write-back checks go through the same root and end in SameContent, which walks two
 * JSON trees together.
 */
#include "fuzz/support/content_harness.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "fuzz/support/fuzz_support.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/math/quaternion.h"

namespace canopy::fuzz {
namespace {

const std::string& Root() {
    static const std::string root = FileSystem::Join(ScratchDir(), "content");
    return root;
}

// The tolerance is relative but never below 1e-4: 0 and 0.00005 match, and so do 20000 and 20001,
// where about 2 is allowed. A NaN on either side compares as different.
bool CloseNumbers(double a, double b) {
    return std::fabs(a - b) <= 1e-4 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// Indexes three numbers without checking, so IsAngles must hold for both arguments first.
bool SameRotation(const Json& a, const Json& b) {
    auto angles = [](const Json& j) {
        return Vector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    };
    return Quaternion::Angle(Quaternion::Euler(angles(a)), Quaternion::Euler(angles(b))) < 0.01f;
}

bool IsAngles(const Json& j) {
    return j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number();
}

bool Same(const Json& a, const Json& b, std::string_view key) {
    // Comes before the type check because 2 and 2.0 have different JSON types yet say the same.
    // Two integers skip this branch and must match exactly.
    if (a.is_number() && b.is_number() && (a.is_number_float() || b.is_number_float())) {
        return CloseNumbers(a.get<double>(), b.get<double>());
    }
    if (key == "localRotation" && IsAngles(a) && IsAngles(b)) {
        return SameRotation(a, b);
    }
    if (a.type() != b.type() || a.size() != b.size()) {
        return false;
    }
    if (a.is_object()) {
        // The sizes are known to be equal here, so stepping both iterators together cannot run
        // past the end of b.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key() || !Same(ia.value(), ib.value(), ia.key())) {
                return false;
            }
        }
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Elements are compared without a key, so the rotation rule applies only to a value
            // held directly under "localRotation".
            if (!Same(a[i], b[i], {})) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

}  // namespace

bool SameContent(const Json& written, const Json& rewritten) {
    return Same(written, rewritten, {});
}

namespace {

const std::string& DataDir() {
    static const std::string data = FileSystem::Join(ScratchDir(), "data");
    return data;
}

}  // namespace

void PrepareContent() {
    Quiet();
    std::error_code ec;
    // No overwrite option is given, so files already present make the copy fail; the scratch
    // directory starts out empty.
    std::filesystem::copy(CANOPY_FUZZ_CONTENT_DIR, Root(), std::filesystem::copy_options::recursive, ec);
    if (ec) {
        Fail("cannot copy the content tree: ", ec.message());
    }
    std::filesystem::create_directories(DataDir(), ec);

    // Outlives the engine below, so the count afterwards takes in errors logged at any point of
    // the run, shutdown included.
    LogCapture log;
    WithContent("{}", [](Engine& engine) {
        if (!Content::UseBuildList("build.json")) {
            return;
        }
        for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i) {
            SceneManager::LoadScene(i);
            engine.Frame(kFrame);
        }
    });
    if (log.Count(LogLevel::Error) > 0) {
        std::string errors;
        for (const LogEntry& e : log.entries()) {
            if (e.level == LogLevel::Error) {
                errors += "\n  " + e.message;
            }
        }
        Fail("the content tree of fuzz/content/ does not load cleanly:", errors);
    }
}

void WithContent(std::string_view input, const std::function<void(Engine&)>& body) {
    // Written before the engine exists, so nothing can have been cached from the previous input's
    // file of the same name.
    WriteFile(FileSystem::Join(Root(), kInputPath), input);
    EngineOptions options;
    options.persistentDataPath = DataDir();
    Engine engine(options, std::make_unique<ManualClock>(kFrame));
    Content::SetRoot(Root());
    // The engine is destroyed when this returns, so the body must not let pointers to loaded
    // objects escape.
    body(engine);
}

void ExpectRefusalReported(const LogCapture& log) {
    if (log.Count(LogLevel::Error) == 0) {
        Fail("a content file was refused without an error");
    }
}

// Needs the engine and root that WithContent sets up, so call it from inside that body.
void CheckTemplateWritesBack(const Json& written, const std::string& path) {
    WriteContentFile(path, written);
    SceneTemplate* again = Content::LoadTemplate(path);
    if (!again) {
        Fail("a written template does not load again: ", written.dump());
    }
    const Json rewritten = Content::WriteTemplate(again->root());
    if (!SameContent(written, rewritten)) {
        Fail("a template changed through a write and a load: ",
             written.dump() + "\nbecame\n" + rewritten.dump());
    }
}

void WriteContentFile(const std::string& path, const Json& json) {
    WriteFile(FileSystem::Join(Root(), path), json.dump());
}

// Looks at the tree and not at its text, since nlohmann's dump writes a non-finite number as null.
// Empty arrays and objects give false.
bool HoldsNonFinite(const Json& json) {
    if (json.is_number_float()) {
        return !std::isfinite(json.get<double>());
    }
    if (json.is_structured()) {
        for (const Json& item : json) {
            if (HoldsNonFinite(item)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace canopy::fuzz
