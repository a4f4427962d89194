#include "platform/ui/ui_module.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/rect_transform.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/ui_behaviour.h"
#include "platform/ui/ui_mesh_builder.h"

namespace canopy {
namespace {

// The z of a convex quad's edges' cross products all agree for a point inside it.
bool InsideQuad(const std::array<Vector2, 4>& q, Vector2 p) {
    bool anyPositive = false;
    bool anyNegative = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vector2 a = q[i];
        const Vector2 b = q[(i + 1) % 4];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        anyPositive = anyPositive || cross > 0.0f;
        anyNegative = anyNegative || cross < 0.0f;
    }
    return !(anyPositive && anyNegative);
}

template <class T>
void EraseRef(std::vector<Ref<T>>& list, const T& item) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].GetUnchecked() == &item) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

}  // namespace

UiModule::UiModule() {
    // Input is read first, so the pointers seen here are this frame's.
    static_cast<void>(Input::module());
    // Looked up at each call, so the answer never outlives this module.
    EventSystem::SetPointerOverProvider([](int pointerId) {
        UiModule* ui = UiModule::Find();
        return ui && ui->IsPointerOver(pointerId);
    });
    canvases_.reserve(8);
    entries_.reserve(64);
    drawn_.reserve(64);
}

UiModule::~UiModule() = default;

UiModule& UiModule::Get() {
    return Engine::Current().Module<UiModule>();
}

UiModule* UiModule::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindModule<UiModule>() : nullptr;
}

void UiModule::Register(Canvas& canvas) {
    EraseRef(canvases_, canvas);
    canvases_.emplace_back(&canvas);
    shapeChanged_ = true;
}

void UiModule::Unregister(Canvas& canvas) {
    EraseRef(canvases_, canvas);
    shapeChanged_ = true;
}

void UiModule::Register(UIBehaviour& behaviour) {
    EraseRef(behaviours_, behaviour);
    behaviours_.emplace_back(&behaviour);
    behavioursChanged_ = true;
}

void UiModule::Unregister(UIBehaviour& behaviour) {
    EraseRef(behaviours_, behaviour);
}

Font& UiModule::font() {
    if (!font_) {
        font_ = std::make_unique<Font>();
    }
    if (!fontTried_) {
        fontTried_ = true;
        font_->LoadDefault();
    }
    return *font_;
}

void UiModule::UseFont(std::unique_ptr<Font> font) {
    font_ = std::move(font);
    fontTried_ = font_ != nullptr;
    MarkGraphicChanged();
}

bool UiModule::LoadFont(const std::string& path) {
    if (!font_) {
        font_ = std::make_unique<Font>();
    }
    fontTried_ = true;
    MarkGraphicChanged();
    return font_->Load(path);
}

// Root canvases only; a canvas whose placement on screen changes says so (Canvas::Fit).
void UiModule::FitCanvases() {
    screenWidth_ = Screen::width();
    screenHeight_ = Screen::height();
    for (Canvas* c : roots_) {
        c->Fit();
    }
}

// Insertion sort: stable, in place and without the buffer std::stable_sort may allocate.
void UiModule::SortCanvases() {
    auto before = [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
        const Canvas* ca = a.Get();
        const Canvas* cb = b.Get();
        if (!ca || !cb) {
            return ca != nullptr && cb == nullptr;
        }
        if (ca->sortingOrder() != cb->sortingOrder()) {
            return ca->sortingOrder() < cb->sortingOrder();
        }
        return ca->enableIndex() < cb->enableIndex();
    };
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        for (std::size_t j = i; j > 0 && before(canvases_[j], canvases_[j - 1]); --j) {
            std::swap(canvases_[j], canvases_[j - 1]);
        }
    }
}

void UiModule::Refresh() {
    if (shapeChanged_ || Transform::hierarchyChangeCount() != seenHierarchy_) {
        Walk();
        FitCanvases();
    } else if (Screen::width() != screenWidth_ || Screen::height() != screenHeight_) {
        FitCanvases();
    }
    if (layoutChanged_ || Transform::rectChangeCount() != seenRects_) {
        Layout();
    }
}

// The shape: which objects lead to which graphics, under which groups, in draw order. Component
// look-ups happen here and nowhere else.
void UiModule::Walk() {
    ++walks_;
    SortCanvases();
    roots_.clear();
    nodes_.clear();
    entries_.clear();
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* canvas = ref.Get();
        if (!canvas || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) {
            continue;
        }
        roots_.push_back(canvas);
        const auto* raycaster = canvas->GetComponent<GraphicRaycaster>();
        Visit(canvas->sceneObject(), -1, canvas, raycaster && raycaster->enabled());
    }
    seenHierarchy_ = Transform::hierarchyChangeCount();
    shapeChanged_ = false;
    layoutChanged_ = true;
}

void UiModule::Visit(const SceneObject& object, int parent, const Canvas* canvas, bool raycaster) {
    if (!object.activeInHierarchy()) {
        return;
    }
    const std::size_t nodesBefore = nodes_.size();
    const std::size_t entriesBefore = entries_.size();
    const int self = static_cast<int>(nodesBefore);
    Node node;
    node.transform = &object.transform();
    node.rect = object.rectTransform();
    if (const auto* group = object.GetComponent<CanvasGroup>(); group && group->enabled()) {
        node.group = group;
    }
    node.canvas = canvas;
    node.parent = parent;
    node.raycaster = raycaster;
    nodes_.push_back(node);
    if (node.rect) {
        for (const auto& c : object.components()) {
            const auto* g = dynamic_cast<const Graphic*>(c.get());
            if (!g || !g->isActiveAndEnabled()) {
                continue;
            }
            Entry e;
            e.graphic = Ref<Graphic>(const_cast<Graphic*>(g));
            e.kept = g;
            e.node = self;
            entries_.push_back(e);
        }
    }
    for (const auto& child : object.children()) {
        // A canvas that stands on its own is walked in its own turn.
        if (const Canvas* c = child->GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting()) {
            continue;
        }
        Visit(*child, self, nullptr, false);
    }
    // An object with no graphic at or below it is not kept: nothing would say when it goes.
    if (entries_.size() == entriesBefore) {
        nodes_.resize(nodesBefore);
    }
}

// Placement and alpha of the kept walk, through the pointers it holds.
void UiModule::Layout() {
    for (const Entry& e : entries_) {
        if (!e.graphic.IsAlive()) {
            // Nothing said it went: walk again rather than trust what was kept.
            Walk();
            break;
        }
    }
    ++layouts_;
    for (Node& n : nodes_) {
        float alpha = 1.0f;
        bool raycastable = n.raycaster;
        if (n.parent < 0) {
            n.localToScreen = n.canvas->canvasToScreen();
        } else {
            const Node& p = nodes_[static_cast<std::size_t>(n.parent)];
            const Transform& t = *n.transform;
            n.localToScreen =
                p.localToScreen * Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
            alpha = p.alpha;
            raycastable = p.raycastable;
        }
        if (const CanvasGroup* group = n.group) {
            alpha = group->ignoreParentGroups() ? group->alpha() : alpha * group->alpha();
            raycastable = raycastable && group->blocksRaycasts();
        }
        n.alpha = alpha;
        n.raycastable = raycastable;
    }
    for (Entry& e : entries_) {
        const Node& n = nodes_[static_cast<std::size_t>(e.node)];
        const Rect r = n.rect->rect();
        const Vector2 local[4] = {
            {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
        std::array<Vector2, 4> corners;
        for (std::size_t i = 0; i < 4; ++i) {
            const Vector3 p = n.localToScreen.MultiplyPoint3x4({local[i].x, local[i].y, 0.0f});
            corners[i] = {p.x, p.y};
        }
        e.localToScreen = n.localToScreen;
        e.corners = corners;
        e.alpha = n.alpha;
        e.raycastable = n.raycastable && e.kept->raycastTarget();
    }
    seenRects_ = Transform::rectChangeCount();
    layoutChanged_ = false;
    drawChanged_ = true;
}

void UiModule::RaycastAll(Vector2 screenPoint, std::vector<Graphic*>& out) {
    out.clear();
    Refresh();
    for (std::size_t i = entries_.size(); i-- > 0;) {
        const Entry& e = entries_[i];
        if (!e.raycastable) {
            continue;
        }
        Graphic* g = e.graphic.Get();
        if (g && InsideQuad(e.corners, screenPoint)) {
            out.push_back(g);
        }
    }
}

Graphic* UiModule::Raycast(Vector2 screenPoint) {
    Refresh();
    for (std::size_t i = entries_.size(); i-- > 0;) {
        const Entry& e = entries_[i];
        if (e.raycastable && InsideQuad(e.corners, screenPoint)) {
            if (Graphic* g = e.graphic.Get()) {
                return g;
            }
        }
    }
    return nullptr;
}

bool UiModule::IsPointerOver(int pointerId) {
    for (const Touch& t : Input::touches()) {
        if (pointerId == EventSystem::kMousePointerId || t.fingerId == pointerId) {
            return Raycast(t.position) != nullptr;
        }
    }
    return false;
}

EventTrigger* UiModule::TriggerAt(Vector2 screenPoint) {
    Graphic* g = Raycast(screenPoint);
    if (!g) {
        return nullptr;
    }
    // The nearest trigger at or above the graphic that is hit; a graphic above it that has none
    // (the input blocker) still takes the pointer away from what lies below.
    auto* trigger = g->sceneObject().GetComponentInParent<EventTrigger>();
    return trigger && trigger->isActiveAndEnabled() ? trigger : nullptr;
}

void UiModule::DispatchPointers() {
    for (const Touch& t : Input::touches()) {
        if (t.fingerId < 0 || t.fingerId >= kPointers) {
            continue;
        }
        Ref<EventTrigger>& pressed = pressed_[static_cast<std::size_t>(t.fingerId)];
        if (t.phase == TouchPhase::Began) {
            pressed = Ref<EventTrigger>(TriggerAt(t.position));
            if (EventTrigger* trigger = pressed.Get()) {
                trigger->pointerDown.Invoke();
            }
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            const Ref<EventTrigger> was = std::exchange(pressed, Ref<EventTrigger>());
            if (EventTrigger* trigger = was.Get()) {
                trigger->pointerUp.Invoke();
                // The up handler may have changed the UI: ask again what is under the finger.
                if (t.phase == TouchPhase::Ended && was.Get() && TriggerAt(t.position) == was.Get()) {
                    was.Get()->pointerClick.Invoke();
                }
            }
        }
    }
}

void UiModule::OnReadInput() {
    // The shape first, which names the root canvases; then they are fitted once a frame, as the
    // canvas promises (a scaler's settings may change unannounced); then what fitting moved.
    Refresh();
    FitCanvases();
    Refresh();
    if (!Input::touches().empty()) {
        DispatchPointers();
    }
}

void UiModule::OnTweens() {
    // A size changes only with a rectangle or the hierarchy: otherwise there is nothing to compare.
    if (behaviours_.empty() || (!behavioursChanged_ && Transform::rectChangeCount() == checkedRects_ &&
                                Transform::hierarchyChangeCount() == checkedHierarchy_)) {
        return;
    }
    behavioursChanged_ = false;
    checkedRects_ = Transform::rectChangeCount();
    checkedHierarchy_ = Transform::hierarchyChangeCount();
    // A size callback may enable or disable others: walk a snapshot.
    behaviourSnapshot_.assign(behaviours_.begin(), behaviours_.end());
    for (const Ref<UIBehaviour>& ref : behaviourSnapshot_) {
        if (UIBehaviour* b = ref.Get(); b && b->isActiveAndEnabled()) {
            b->CheckDimensions();
        }
    }
}

void UiModule::OnRender() {
    if (buildDrawList_) {
        UpdateDrawList();
    }
}

// A new walk or layout may land where the last one was: then the list drawn still holds.
bool UiModule::SameAsDrawn() const {
    if (!drawListBuilt_ || entries_.size() != drawn_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& a = entries_[i];
        const Entry& b = drawn_[i];
        if (a.graphic != b.graphic || a.alpha != b.alpha || a.corners != b.corners ||
            a.localToScreen != b.localToScreen) {
            return false;
        }
    }
    return true;
}

void UiModule::UpdateDrawList() {
    Refresh();
    if (!drawChanged_) {
        return;
    }
    drawChanged_ = false;
    if (!graphicsChanged_ && SameAsDrawn()) {
        return;
    }
    graphicsChanged_ = false;
    drawList_.Clear();
    UiMeshBuilder builder(drawList_);
    const Rect screen(0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    for (const Entry& e : entries_) {
        if (const Graphic* g = e.graphic.Get()) {
            builder.Begin(e.localToScreen, screen);
            g->BuildMesh(builder, e.alpha);
        }
    }
    drawn_.assign(entries_.begin(), entries_.end());
    drawListBuilt_ = true;
    ++drawList_.version;
}

}  // namespace canopy
