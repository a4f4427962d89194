/*
 * Bakes on an SDL thread that fills font_, which needs no lock because Take joins the thread
 * before touching it.
 */
#include "app/font_bake.h"

#include <SDL.h>

#include "platform/content/content.h"

FontBake::~FontBake() {
    Wait();
}

int FontBake::Run(void* self) {
    auto* bake = static_cast<FontBake*>(self);
    bake->font_ = canopy::Font::BakeDefault(bake->contentRoot_);
    return 0;
}

void FontBake::Start() {
    if (thread_ || baked_) {
        return;
    }
    contentRoot_ = canopy::Content::Root();  // read here: the engine's state is the main thread's
    thread_ = SDL_CreateThread(&FontBake::Run, "font bake", this);
    // Stays false when no thread could be made, which tells Take to bake on its own.
    baked_ = thread_ != nullptr;
}

void FontBake::Wait() {
    if (thread_) {
        SDL_WaitThread(thread_, nullptr);
        thread_ = nullptr;
    }
}

std::unique_ptr<canopy::Font> FontBake::Take() {
    Wait();
    if (!baked_) {
        font_ = canopy::Font::BakeDefault(canopy::Content::Root());
    }
    // Lets a later Start bake anew.
    baked_ = false;
    auto font = std::make_unique<canopy::Font>();
    font->Adopt(std::move(font_));
    font_ = {};
    return font;
}
