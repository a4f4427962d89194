// Runs every snippet of the guide, headless; each prints what it did.
#include <cstdio>

#include "snippets.h"

// Runs the snippets one after another in table order, each building and destroying its own engine,
// and returns how many failed.
int main() {
    // Line buffering gets each finished line out even into a pipe, should a later snippet crash.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const struct {
        const char* name;
        int (*run)();
    } snippets[] = {{"touch_input", TouchInputFirstUse},
                    {"level_manager", LevelManagerFirstUse},
                    {"menus", MenusFirstUse},
                    {"camera_manager", CameraManagerFirstUse},
                    {"save", SaveFirstUse},
                    {"design_patterns", DesignPatternsFirstUse}};
    int failed = 0;
    for (const auto& snippet : snippets) {
        const int status = snippet.run();
        std::printf("%s: %s\n", snippet.name, status == 0 ? "ok" : "FAILED");
        failed += status != 0;
    }
    return failed;
}
