/*
 * Keeps one record in memory and mirrors it in a label. Start creates the record, and each button
 * handler acts on it and then redraws. Before Start there is no record, so the handlers leave
 * everything as it is.
 */
#include "test_script.h"

#include "platform/content/type_registry.h"

namespace QuorvelTools::Core::Save {

CANOPY_REGISTER_TYPE(TestScript, "TestScript") {
    type.Field("text", &TestScript::text).Field("scriptableSaveData", &TestScript::scriptableSaveData);
}
CANOPY_REGISTER_METHOD(TestScript, "ChangeData", &TestScript::ChangeData);
CANOPY_REGISTER_METHOD(TestScript, "SaveData", &TestScript::SaveData);
CANOPY_REGISTER_METHOD(TestScript, "LoadData", &TestScript::LoadData);
CANOPY_REGISTER_METHOD(TestScript, "ResetData", &TestScript::ResetData);

void TestScript::Start() {
    saveData_ = ExampleSaveData::Create("playerSave");
    if (!saveData_->Load()) {
        saveData_->CreateDefault();
    }
    if (ScriptableSaveData* s = scriptableSaveData.Get()) {
        s->Load();
    }
    Refresh();
}

void TestScript::Refresh() {
    if (canopy::Text* label = text.Get(); label && saveData_) {
        label->SetText(saveData_->ToText());
    }
}

void TestScript::ChangeData() {
    if (saveData_) {
        saveData_->ChangeData();
    }
    Refresh();
}

void TestScript::SaveData() {
    if (saveData_) {
        saveData_->Save();
    }
    Refresh();
}

void TestScript::LoadData() {
    if (saveData_) {
        // The result is ignored: unlike in Start, a failed load does not bring in the defaults.
        saveData_->Load();
    }
    Refresh();
}

void TestScript::ResetData() {
    if (saveData_) {
        // Resets memory only; the saved file keeps its content, so loading after a reset brings
        // the saved progress back.
        saveData_->CreateDefault();
    }
    Refresh();
}

}  // namespace QuorvelTools::Core::Save
