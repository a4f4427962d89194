#pragma once

#include <chrono>
#include <tuple>

#include "platform/content/serializable.h"
#include "quorvel_tools/core/save/file_configuration.h"
#include "quorvel_tools/core/save/save_data.h"

namespace QuorvelTools::Core::Save {

/// A record made as a data asset: its file location is part of the asset (saveConfig), so it saves
/// and loads without code setting a configuration.
///
/// @code
///   {"type": "ScriptableSaveData", "fields": {"score": 0,
///    "saveConfig": {"directoryMode": "RelativeToPersistentDataPath", "directory": "samples",
///                   "fileName": "scriptable", "fileExtension": "save"}}}
/// @endcode
///
/// The file it writes carries saveConfig too, but a load never takes the location from the file:
/// where the asset's file lives is the asset's own setting, and a file that names another place must
/// not redirect the next save.
class ScriptableSaveData : public SaveData<ScriptableSaveData> {
    CANOPY_SERIALIZABLE(ScriptableSaveData);

public:
    /// Where the asset's file lives; a load keeps it whatever the file says.
    FileConfiguration saveConfig;
    /// Kept with the asset for the editor's display; not written to the file and not used by code.
    std::chrono::system_clock::time_point lastSaveDate{};
    /// The saved amount of the sample.
    float score = 0.0f;

    ScriptableSaveData() = default;
    /// A copy uses its own saveConfig, never the original's.
    ScriptableSaveData(const ScriptableSaveData& other);
    ScriptableSaveData& operator=(const ScriptableSaveData&) = delete;

    /// The fields written to the file, in this order.
    static constexpr auto SaveFields() {
        return std::tuple{Field("saveConfig", &ScriptableSaveData::saveConfig),
                          Field("score", &ScriptableSaveData::score)};
    }

protected:
    /// Save hooks: the record saves and loads through its own saveConfig, a load restores saveConfig as it
    /// was, and a reset sets the score to 0.
    ///@{
    void OnBeforeLoad() override;
    void OnAfterLoad() override;
    void OnBeforeSave() override;
    void ResetData() override;
    ///@}

private:
    /// Points saveFileConfig at saveConfig itself (not a copy), so that edits to the asset's
    /// configuration take effect on the next save or load.
    void UseOwnConfig();

    FileConfiguration configBeforeLoad_;  // run time only: saveConfig as it was when the load began
};

}  // namespace QuorvelTools::Core::Save
