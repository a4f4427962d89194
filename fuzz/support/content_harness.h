#pragma once
// The content targets' shared ground: each input is written as "input.json" into a copy of the small
// content tree of fuzz/content/ (a build list, scenes, templates, data assets and resources that the
// input may name by path), and read by a fresh engine, since an engine caches every file it loads.

#include <functional>
#include <string>
#include <string_view>

#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace canopy::fuzz {

inline constexpr const char* kInputPath = "input.json";
inline constexpr double kFrame = 1.0 / 60.0;

// Lays the content tree out in the scratch directory and checks that it loads without an error, so
// that the seeds reach past the first refusal. Call once, from LLVMFuzzerInitialize.
void PrepareContent();

// Runs `body` with a fresh engine whose content root holds the tree and the input.
void WithContent(std::string_view input, const std::function<void(Engine&)>& body);

// A refused file must be reported: an error in the log (naming the input, or the file it refers to
// that failed). Call with the log of the input.
void ExpectRefusalReported(const LogCapture& log);

// `written` (a tree written by Content::WriteTemplate) saved as the file `path` must load again as a
// template and write the same, but for float noise.
void CheckTemplateWritesBack(const Json& written, const std::string& path);

// Writes `json` as another file of the content root, for a target that reads back what it wrote.
void WriteContentFile(const std::string& path, const Json& json);

// True when a file written from a loaded object and the file written after reading that one back
// say the same: equal but for float noise, and rotations (written as Euler angles, kept as
// quaternions) equal as rotations, since a rotation has more than one set of angles.
[[nodiscard]] bool SameContent(const Json& written, const Json& rewritten);

// True when a number in `json` is infinite or not a number: content cannot say that in JSON, so such
// a value came from a field that narrowed a huge number (a known fault, mended on its own).
[[nodiscard]] bool HoldsNonFinite(const Json& json);

}  // namespace canopy::fuzz
