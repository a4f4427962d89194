// The save guide's first use: a record of one's own, saved and loaded again.
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>

#include "platform/core/engine.h"
#include "quorvel_tools/core/save/save_data.h"
#include "snippets.h"

// [record]
class Progress : public QuorvelTools::Core::Save::SaveData<Progress> {
public:
    int level = 0;
    std::string name = "Player";

    static constexpr auto SaveFields() {
        using QuorvelTools::Core::Save::Field;
        return std::tuple{Field("level", &Progress::level), Field("name", &Progress::name)};
    }
};
// [record]

int SaveFirstUse() {
    canopy::Engine engine({.persistentDataPath = "snippet-data"});
    // [first use]
    std::unique_ptr<Progress> progress = Progress::Create("Progress");  // <data>/Progress.save
    if (!progress->Load()) {
        progress->level = 0;  // a first run, or a file that could not be read (kept aside as .bad)
    }
    ++progress->level;
    progress->Save();  // {"level":1,"name":"Player"}, written whole or not at all
    // [first use]
    std::unique_ptr<Progress> again = Progress::Create("Progress");
    const bool loaded = again->Load();
    std::printf("saved level %d, loaded level %d\n", progress->level, again->level);
    again->DeleteFile();
    return loaded && again->level == progress->level ? 0 : 1;
}
