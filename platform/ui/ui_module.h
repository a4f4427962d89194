#pragma once
// UiModule: the engine's user interface. It keeps the enabled canvases, fits them to the screen,
// walks them into one list of graphics in draw order (canvases by sorting order, each tree depth
// first, parents before children), and from that list:
//   - answers raycasts: the top graphic under a screen point that takes pointers (a raycast
//     target, on a canvas with a GraphicRaycaster, not under a group that blocks no raycasts);
//   - delivers pointer down, up and click to event triggers, from the frame's touches;
//   - answers EventSystem's pointer-over test, so touch records know when a finger is over the UI;
//   - builds the draw list for the renderer, only when asked (a headless run never asks) and only
//     when something in it changed: a steady frame reuses the list and allocates nothing.
//
// Nothing is walked in a frame where nothing changed. Two kinds of change are told apart:
//   - the shape of the tree (a canvas, group, graphic or raycaster enabled or disabled, added or
//     removed, an object activated, a parent or sibling order changed, a sorting order, a group's
//     or graphic's raycast switches): the tree is walked again, once, looking the components up;
//   - placement and alpha (a UI rectangle moved or resized, a canvas refitted, a group's alpha):
//     the kept walk is laid out again through the component pointers it holds, with no look-up.
// The components say when they change; the transforms' process-wide counts say when a rectangle
// or the hierarchy moved. The pointers kept are sound because every way a kept component or
// object can go (disabled, destroyed, reparented) is a change of shape, which drops them before
// the next use; each graphic is held as a Ref besides, and checked.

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
class CanvasGroup;
class EventTrigger;
class Font;
class Graphic;
class RectTransform;
class SceneObject;
class Transform;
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
    // Something was enabled, disabled, re-sorted or switched: the next query walks the canvases
    // again.
    void MarkChanged() { shapeChanged_ = true; }
    // A placement or alpha changed: the next query lays the kept walk out again.
    void MarkLayoutChanged() { layoutChanged_ = true; }
    // What a graphic draws changed: the next draw list is built again.
    void MarkGraphicChanged() {
        drawChanged_ = true;
        graphicsChanged_ = true;
    }

    // DejaVu Sans, loaded on first use from the content folder, else the system (Font::LoadDefault).
    [[nodiscard]] Font& font();
    // Loads another font file for this run's labels (false, and the old font kept empty, on failure).
    bool LoadFont(const std::string& path);
    // Takes a font made elsewhere (a start bakes the default one on a thread) instead of loading one.
    void UseFont(std::unique_ptr<Font> font);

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

    // Brings the walk up to date with what changed since the last call (queries and the draw
    // list call it when they need to); a no-op when nothing did.
    void Refresh();
    // Rebuilds the draw list if anything changed since it was built.
    void UpdateDrawList();

    // How often the tree was walked and the walk laid out since this module was made: what a
    // steady frame must leave as it found.
    [[nodiscard]] std::uint64_t walkCount() const { return walks_; }
    [[nodiscard]] std::uint64_t layoutCount() const { return layouts_; }

    void OnReadInput() override;
    void OnTweens() override;
    void OnRender() override;

private:
    // An object of the walk on the way to at least one graphic, parents before children.
    struct Node {
        const Transform* transform = nullptr;
        const RectTransform* rect = nullptr;  // nullptr for a plain transform
        const CanvasGroup* group = nullptr;   // an enabled group on the object
        const Canvas* canvas = nullptr;       // set on the root of a canvas's walk
        int parent = -1;                      // index into nodes_, -1 at a root
        bool raycaster = false;               // at a root: the canvas has an enabled raycaster
        Matrix4x4 localToScreen;
        float alpha = 1.0f;
        bool raycastable = false;
    };
    struct Entry {
        Ref<Graphic> graphic;
        const Graphic* kept = nullptr;  // the graphic, as found by the walk
        int node = 0;
        Matrix4x4 localToScreen;
        std::array<Vector2, 4> corners;  // screen pixels, counter-clockwise from lower-left
        float alpha = 1.0f;
        bool raycastable = false;
    };
    void FitCanvases();
    void SortCanvases();
    void Walk();
    void Visit(const SceneObject& object, int parent, const Canvas* canvas, bool raycaster);
    void Layout();
    void DispatchPointers();
    [[nodiscard]] EventTrigger* TriggerAt(Vector2 screenPoint);
    [[nodiscard]] bool SameAsDrawn() const;

    std::vector<Ref<Canvas>> canvases_;
    std::vector<Canvas*> roots_;  // the root canvases of the walk, in draw order
    std::vector<Ref<UIBehaviour>> behaviours_;
    std::vector<Ref<UIBehaviour>> behaviourSnapshot_;
    std::vector<Node> nodes_;
    std::vector<Entry> entries_;
    std::vector<Entry> drawn_;  // what the draw list was built from
    bool shapeChanged_ = true;
    bool layoutChanged_ = true;
    bool drawChanged_ = true;      // the draw list may be out of date
    bool graphicsChanged_ = true;  // ... and is, whatever the walk says
    bool behavioursChanged_ = true;
    // The transforms' change counts as last taken in by the walk, and by the size checks.
    std::uint64_t seenHierarchy_ = 0;
    std::uint64_t seenRects_ = 0;
    std::uint64_t checkedHierarchy_ = 0;
    std::uint64_t checkedRects_ = 0;
    std::uint64_t walks_ = 0;
    std::uint64_t layouts_ = 0;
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
