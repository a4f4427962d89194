#pragma once
// Reads a build list file (part of the content module): {"scenes": [{"name": ..., "path": ...}]}.

#include <string>
#include <vector>

#include "platform/core/scene_manager.h"

namespace canopy {

class ContentStore;

// The entries of the file, in order; throws ContentError for a bad file.
[[nodiscard]] std::vector<SceneBuildEntry> ReadBuildList(ContentStore& store, const std::string& path);

}  // namespace canopy
