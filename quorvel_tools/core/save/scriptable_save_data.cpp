#include "quorvel_tools/core/save/scriptable_save_data.h"

#include <memory>
#include <optional>
#include <string_view>

#include "platform/content/record.h"
#include "platform/content/type_registry.h"

namespace QuorvelTools::Core::Save {

CANOPY_REGISTER_TYPE(ScriptableSaveData, "ScriptableSaveData") {
    type.Field("saveConfig", &ScriptableSaveData::saveConfig)
        .Field("score", &ScriptableSaveData::score)
        // A content file does not decide that a save lives outside the data folder: refused on
        // load, naming the file and the field (every save and load checks again).
        .Validate([](const ScriptableSaveData& asset, canopy::ReadContext& ctx) {
            if (const std::optional<FileConfiguration::PathProblem> problem =
                    asset.saveConfig.FindPathProblem()) {
                const canopy::ReadScope config(ctx, std::string_view("saveConfig"));
                const canopy::ReadScope field(ctx, std::string_view(problem->field));
                ctx.Fail(problem->what);
            }
        });
}

ScriptableSaveData::ScriptableSaveData(const ScriptableSaveData& other)
    : SaveData(other), saveConfig(other.saveConfig), lastSaveDate(other.lastSaveDate), score(other.score) {
    if (saveFileConfig().get() == &other.saveConfig) {
        UseOwnConfig();
    }
}

void ScriptableSaveData::OnBeforeLoad() {
    SaveData::OnBeforeLoad();
    UseOwnConfig();
    configBeforeLoad_ = saveConfig;
}

void ScriptableSaveData::OnAfterLoad() {
    SaveData::OnAfterLoad();
    saveConfig = configBeforeLoad_;
}

void ScriptableSaveData::OnBeforeSave() {
    SaveData::OnBeforeSave();
    UseOwnConfig();
}

void ScriptableSaveData::ResetData() {
    SaveData::ResetData();
    score = 0.0f;
}

void ScriptableSaveData::UseOwnConfig() {
    // A non-owning pointer (aliasing an empty owner): the configuration lives and dies with this asset.
    SetSaveFileConfig(std::shared_ptr<FileConfiguration>(std::shared_ptr<void>(), &saveConfig));
}

}  // namespace QuorvelTools::Core::Save
