#include "platform/ui/canvas.h"

#include "platform/content/type_registry.h"
#include "platform/core/rect_transform.h"
#include "platform/core/scene_object.h"
#include "platform/input/screen.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_module.h"

namespace canopy {

CANOPY_REGISTER_TYPE(Canvas, "Canvas") {
    type.Property("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder);
    type.Property("overrideSorting", &Canvas::overrideSorting, &Canvas::SetOverrideSorting);
}

void Canvas::SetSortingOrder(int order) {
    sortingOrder_ = order;
    if (UiModule* ui = UiModule::Find()) {
        ui->MarkChanged();
    }
}

void Canvas::SetOverrideSorting(bool value) {
    overrideSorting_ = value;
    if (UiModule* ui = UiModule::Find()) {
        ui->MarkChanged();
    }
}

bool Canvas::isRootCanvas() const {
    if (overrideSorting_) {
        return true;
    }
    for (const SceneObject* o = sceneObject().parentObject(); o; o = o->parentObject()) {
        if (const Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) {
            return false;
        }
    }
    return true;
}

void Canvas::Awake() {
    Fit();
}

void Canvas::OnEnable() {
    static std::uint64_t enables = 0;
    enableIndex_ = ++enables;
    UiModule::Get().Register(*this);
    Fit();
}

void Canvas::OnDisable() {
    if (UiModule* ui = UiModule::Find()) {
        ui->Unregister(*this);
    }
}

const CanvasScaler* Canvas::Scaler() {
    // A scaler destroyed since (its Ref dead) may leave another one on the object.
    if (!scalerKnown_ || (scaler_.GetUnchecked() && !scaler_.IsAlive())) {
        scaler_ = Ref<CanvasScaler>(GetComponent<CanvasScaler>());
        scalerKnown_ = true;
    }
    return scaler_.Get();
}

void Canvas::Fit() {
    RectTransform* rt = sceneObject().rectTransform();
    if (!rt) {
        return;
    }
    FitInputs in;
    in.width = Screen::width();
    in.height = Screen::height();
    if (const CanvasScaler* scaler = Scaler(); scaler && scaler->enabled()) {
        // Its settings are plain fields, changed without a word: compared, not trusted.
        in.scaler = scaler;
        in.mode = static_cast<int>(scaler->uiScaleMode);
        in.referenceResolution = scaler->referenceResolution;
        in.match = scaler->matchWidthOrHeight;
        in.factor = scaler->scaleFactor;
    }
    const float w = static_cast<float>(in.width);
    const float h = static_cast<float>(in.height);
    // NaN settings never compare equal: those are worked out every time, as before.
    const bool same = in == fitted_;
    if (!same) {
        float s = in.scaler ? in.scaler->ScaleFor(w, h) : 1.0f;
        if (!(s > 0.0f)) {
            s = 1.0f;
        }
        scaleFactor_ = s;
    }
    const float s = scaleFactor_;
    // Only what changed is written: every write lays the whole tree out again.
    const Vector2 centre{0.5f, 0.5f};
    const Vector2 size{w / s, h / s};
    if (rt->anchorMin() != centre) {
        rt->SetAnchorMin(centre);
    }
    if (rt->anchorMax() != centre) {
        rt->SetAnchorMax(centre);
    }
    if (rt->pivot() != centre) {
        rt->SetPivot(centre);
    }
    if (rt->sizeDelta() != size) {
        rt->SetSizeDelta(size);
    }
    if (same) {
        return;  // the placement on screen is the one worked out from these inputs
    }
    fitted_ = in;
    // The canvas's centre sits at the screen's centre, one unit worth s pixels.
    const Matrix4x4 toScreen =
        Matrix4x4::TRS({w * 0.5f, h * 0.5f, 0.0f}, Quaternion::identity(), {s, s, 1.0f});
    if (toScreen != canvasToScreen_) {
        canvasToScreen_ = toScreen;
        if (UiModule* ui = UiModule::Find()) {
            ui->MarkLayoutChanged();
        }
    }
}

}  // namespace canopy
