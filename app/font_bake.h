#pragma once
// FontBake: the UI's default font baked on a thread of its own from the start of a windowed run,
// so that its rasterising (15 to 20 ms) passes while the window and its context open. Take waits
// for it and hands the font over, its messages logged on the calling thread; where no thread can
// be made (a browser without them) it bakes there and then.

#include <memory>
#include <string>

#include "platform/ui/font.h"

struct SDL_Thread;

class FontBake {
public:
    FontBake() = default;
    ~FontBake();  // waits for a bake still running
    FontBake(const FontBake&) = delete;
    FontBake& operator=(const FontBake&) = delete;

    void Start();
    // The font, loaded or (when neither the content's nor the system's could be read) empty.
    [[nodiscard]] std::unique_ptr<canopy::Font> Take();

private:
    static int Run(void* self);
    void Wait();

    SDL_Thread* thread_ = nullptr;
    std::string contentRoot_;
    bool baked_ = false;
    canopy::Font::Baked font_;
};
