#pragma once
// UiModule: the engine's user interface. It keeps the enabled canvases, fits them to the screen,
// walks them once a frame into one list of graphics in draw order (canvases by sorting order, each
// tree depth first, parents before children), and from that list:
//   - answers raycasts: the top graphic under a screen point that takes pointers (a raycast
//     target, on a canvas with a GraphicRaycaster, not under a group that blocks no raycasts);
//   - delivers pointer down, up and click to event triggers, from the frame's touches;
//   - answers EventSystem's pointer-over test, so touch records know when a finger is over the UI;
//   - builds the draw list for the renderer, only when asked (a headless run never asks) and only
//     when something in it changed: a steady frame reuses the list and allocates nothing.
//
// The walk holds no pointer across frames: every entry is a Ref, checked before use.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/ref.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/vector2.h"
#include "platform/ui/ui_draw_list.h"

namespace canopy {

class Canvas;
class EventTrigger;
class Font;
class Graphic;
class SceneObject;
class UIBehaviour;

class UiModule final : public EngineModule {
public:
    UiModule();
    ~UiModule() override;

    // The current engine's UI (made on first use), or nullptr without one.
    [[nodiscard]] static UiModule& Get();
    [[nodiscard]] static UiModule* Find();

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    void Register(UIBehaviour& behaviour);
    void Unregister(UIBehaviour& behaviour);
    // Something was enabled, disabled or re-sorted: the next query walks the canvases again.
    void MarkChanged() { changed_ = true; }

    // DejaVu Sans, loaded on first use from the content folder, else the system (Font::LoadDefault).
    [[nodiscard]] Font& font();
    // Loads another font file for this run's labels (false, and the old font kept empty, on failure).
    bool LoadFont(const std::string& path);

    // The renderer asks for a draw list; until then none is built.
    void SetBuildDrawList(bool build) { buildDrawList_ = build; }
    [[nodiscard]] bool buildsDrawList() const { return buildDrawList_; }
    [[nodiscard]] const UiDrawList& drawList() const { return drawList_; }

    // The top graphic under `screenPoint` (pixels, origin bottom-left) that takes pointers.
    [[nodiscard]] Graphic* Raycast(Vector2 screenPoint);
    // Every such graphic, top first.
    void RaycastAll(Vector2 screenPoint, std::vector<Graphic*>& out);
    // Whether the finger (or, for EventSystem::kMousePointerId, the first touch) is over the UI.
    [[nodiscard]] bool IsPointerOver(int pointerId);

    // Walks the canvases now (queries and the draw list do it when they need to).
    void Refresh();
    // Rebuilds the draw list if anything changed since it was built.
    void UpdateDrawList();

    void OnReadInput() override;
    void OnTweens() override;
    void OnRender() override;

private:
    struct Entry {
        Ref<Graphic> graphic;
        Matrix4x4 localToScreen;
        std::array<Vector2, 4> corners;  // screen pixels, counter-clockwise from lower-left
        float alpha = 1.0f;
        bool raycastable = false;
        std::uint32_t graphicVersion = 0;
        std::uint32_t transformVersion = 0;
    };
    void FitCanvases();
    void SortCanvases();
    void Visit(const SceneObject& object, const Matrix4x4& parent, float alpha, bool raycastable, bool root);
    void DispatchPointers();
    [[nodiscard]] EventTrigger* TriggerAt(Vector2 screenPoint);
    [[nodiscard]] bool SameAsDrawn() const;

    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<UIBehaviour>> behaviours_;
    std::vector<Ref<UIBehaviour>> behaviourSnapshot_;
    std::vector<Entry> entries_;
    std::vector<Entry> drawn_;  // what the draw list was built from
    std::vector<Graphic*> hits_;
    std::int64_t walkedFrame_ = -1;
    bool changed_ = true;
    bool buildDrawList_ = false;
    bool drawListBuilt_ = false;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    UiDrawList drawList_;
    std::unique_ptr<Font> font_;
    bool fontTried_ = false;
    // The trigger each finger went down on, by finger id.
    static constexpr int kPointers = 16;
    std::array<Ref<EventTrigger>, kPointers> pressed_{};
};

}  // namespace canopy
