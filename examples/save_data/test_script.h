#pragma once
// TestScript: the save library's sample component. Before its first frame it loads the example
// record "playerSave" (a fresh profile when there is none) and the scriptable record it is given,
// and shows the example record in its text label; its four handlers (bound to buttons in content
// as "ChangeData", "SaveData", "LoadData", "ResetData") change, save, load and reset the record,
// each refreshing the label.

#include <memory>

#include "example_save_data.h"
#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"
#include "quorvel_tools/core/save/scriptable_save_data.h"

namespace QuorvelTools::Core::Save {

class TestScript : public canopy::Behaviour {
public:
    canopy::Ref<canopy::Text> text;
    canopy::Ref<ScriptableSaveData> scriptableSaveData;  // the asset is loaded as it is, not a copy

    void ChangeData();
    void SaveData();
    void LoadData();
    void ResetData();

    [[nodiscard]] ExampleSaveData* Record() const { return saveData_.get(); }

protected:
    void Start() override;

private:
    CANOPY_SERIALIZABLE(TestScript);
    void Refresh();
    std::unique_ptr<ExampleSaveData> saveData_;
};

}  // namespace QuorvelTools::Core::Save
