/*
 * Turns small pieces of JSON into a live scene of menus and collects what happens in it as lines
 * of text. The registrations give the probe types and the recorder's methods the names by which
 * the scene text refers to them. Load writes the text made by Scene into the content folder,
 * builds it and then empties the journal, which the probe menus and the recorder share, so a test
 * reads only what its own actions cause. The transition files have to be written before a scene
 * that names them is loaded.
 */
#include "tests/quorvel_tools/menus/menu_test_fixture.h"

#include "platform/content/type_registry.h"

namespace QuorvelTools::Menus::testing {

CANOPY_REGISTER_TYPE(ProbeMenu, "MenuTestProbeMenu") {
    type.Base<Menu>();
}
CANOPY_REGISTER_TYPE(Recorder, "MenuTestRecorder") {}
// These strings are what the scene text binds its events to, so a renamed method must change here
// and in Scene alike.
CANOPY_REGISTER_METHOD(Recorder, "ShowStarted", &Recorder::ShowStarted);
CANOPY_REGISTER_METHOD(Recorder, "ShowEnded", &Recorder::ShowEnded);
CANOPY_REGISTER_METHOD(Recorder, "HideStarted", &Recorder::HideStarted);
CANOPY_REGISTER_METHOD(Recorder, "HideEnded", &Recorder::HideEnded);
CANOPY_REGISTER_METHOD(Recorder, "Click", &Recorder::Click);

Journal& TheJournal() {
    // Lives as long as the process, so entries outlast a test unless the fixture clears them.
    static Journal journal;
    return journal;
}

const char* StateName(Menu::States s) {
    switch (s) {
        case Menu::States::NotInit:
            return "NotInit";
        case Menu::States::Hidden:
            return "Hidden";
        case Menu::States::Hide:
            return "Hide";
        case Menu::States::Shown:
            return "Shown";
        case Menu::States::Show:
            return "Show";
    }
    return "?";
}

void MenuFixture::WriteAssets() {
    // At the fixture's step of 0.0625 s the short fades last 4 steps and the long one 8, which is
    // what the step counts in the tests build on.
    Write("fade_in.json",
          R"({"type": "Fade", "fields": {"_duration": 0.25, "_fromAlpha": 0, "_toAlpha": 1}})");
    Write("fade_out.json",
          R"({"type": "Fade", "fields": {"_duration": 0.25, "_fromAlpha": 1, "_toAlpha": 0}})");
    Write("fade_long.json",
          R"({"type": "Fade", "fields": {"_duration": 0.5, "_fromAlpha": 1, "_toAlpha": 0}})");
    Write("wait.json", R"({"type": "Wait", "fields": {"duration": 0.25}})");
}

std::string MenuFixture::Scene(const std::string& aFields, const std::string& managerFields) const {
    // One menu: id base+0 object, +1 menu, +2 body object, +3 body, +4 group, +5 button trigger.
    auto menuJson = [](const char* name, int base, const std::string& fields) {
        // Doubled braces are literal ones to fmt. The extra fields sit between two others, so
        // empty text becomes a single comma and anything else gets one on both sides.
        return fmt::format(
            R"({{"id": {0}, "name": "{1}", "rect": {{"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
  "components": [{{"id": {2}, "type": "MenuTestProbeMenu", "fields": {{"body": {{"ref": {4}}}{6}
     "OnShowStartEvent": [{{"target": {{"ref": 90}}, "method": "ShowStarted"}}],
     "OnShowEndEvent": [{{"target": {{"ref": 90}}, "method": "ShowEnded"}}],
     "OnHideStartEvent": [{{"target": {{"ref": 90}}, "method": "HideStarted"}}],
     "OnHideEndEvent": [{{"target": {{"ref": 90}}, "method": "HideEnded"}}]}}}}],
  "children": [{{"id": {3}, "name": "{1}Body", "rect": {{"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
     "components": [{{"id": {4}, "type": "Body", "fields": {{"rectTransform": {{"ref": {3}}}, "canvasGroup": {{"ref": {5}}}}}}},
                    {{"id": {5}, "type": "CanvasGroup"}}, {{"type": "Image"}},
                    {{"type": "EventTrigger", "fields": {{"pointerClick": [{{"target": {{"ref": 90}}, "method": "Click"}}]}}}}]}}]}})",
            base, name, base + 1, base + 2, base + 3, base + 4, fields.empty() ? "," : ", " + fields + ",");
    };
    // Menu A takes ids from 10 and B from 20, so A's canvas group is 14, an id that tests refer to
    // in their extra fields.
    return fmt::format(R"({{"objects": [
  {{"id": 1, "name": "Menus", "rect": {{}},
   "components": [{{"type": "Canvas"}}, {{"type": "CanvasScaler"}}, {{"type": "GraphicRaycaster"}},
                  {{"id": 2, "type": "MenuManager", "fields": {{"menuList": {{"game": {{"ref": 10}}, "win": {{"ref": 20}}}}{0}}}}}],
   "children": [{1}, {2}]}},
  {{"id": 90, "name": "Recorder", "components": [{{"type": "MenuTestRecorder"}}]}}
]}})",
                       managerFields.empty() ? "" : ", " + managerFields, menuJson("A", 10, aFields),
                       menuJson("B", 20, "\"showAtInit\": true"));
}

bool MenuFixture::Load(const std::string& aFields, const std::string& managerFields) {
    Write("menus.json", Scene(aFields, managerFields));
    bool ok = false;
    {
        // The batch ends with this scope, before the journal is cleared, so entries made while the
        // scene starts up are dropped.
        canopy::Engine::ActivationBatch batch(engine());
        ok = canopy::Content::BuildScene("menus.json");
    }
    TheJournal().clear();
    return ok;
}

}  // namespace QuorvelTools::Menus::testing
