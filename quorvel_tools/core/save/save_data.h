#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/core/data_asset.h"
#include "platform/core/log.h"
#include "quorvel_tools/core/save/file_configuration.h"
#include "quorvel_tools/core/save/save_manager.h"
#include "quorvel_tools/core/save/save_path_cache.h"
#include "quorvel_tools/core/save/save_path_error.h"

namespace QuorvelTools::Core::Save {

/// SaveData<T>: a record kept in a file of the persistent data directory.
///
/// @code
///   class GameSaveData : public SaveData<GameSaveData> {
///   public:
///       int realLevelIndex = 0;
///       static constexpr auto SaveFields() {
///           return std::tuple{Field("realLevelIndex", &GameSaveData::realLevelIndex)};
///       }
///   };
///   auto save = GameSaveData::Create("Save");  // <persistent data>/Save.save
///   if (!save->Load()) { ... }                  // false for a first run or a bad file
///   save->Save();                               // {"realLevelIndex":3}
/// @endcode
///
/// The file holds the fields that T lists in SaveFields (save_fields.h), by name, in that order;
/// this base adds nothing to it. The configuration is shared, never copied: a record made with a
/// configuration, or given one by a hook, writes wherever that object says at the moment of the call.
template <class T>
class SaveData : public canopy::DataAssetOf<T> {
public:
    /// The extension of a record made from a save name.
    static constexpr std::string_view defaultSaveExtension = "save";
    /// The folder, in the persistent data directory, of a record made from a save name.
    static constexpr std::string_view defaultSaveSubFolder = "";

    /// A record with no configuration; Save, Load and DeleteFile need one first (or a hook that sets it).
    [[nodiscard]] static std::unique_ptr<T> Create() {
        static_assert(std::is_base_of_v<SaveData<T>, T>, "T derives from SaveData<T>");
        static_assert(FieldDescribed<T>, "a record lists its saved fields in a static SaveFields()");
        return std::make_unique<T>();
    }
    /// A record that saves and loads where `saveFileConfig` says (the object is shared, not copied).
    [[nodiscard]] static std::unique_ptr<T> Create(std::shared_ptr<FileConfiguration> saveFileConfig) {
        std::unique_ptr<T> record = Create();
        record->SetSaveFileConfig(std::move(saveFileConfig));
        return record;
    }
    /// A record at `<persistent data>/<saveName>.save`.
    [[nodiscard]] static std::unique_ptr<T> Create(const std::string& saveName) {
        return Create(std::make_shared<FileConfiguration>(
            FileConfiguration::DirectoryMode::RelativeToPersistentDataPath, std::string(defaultSaveSubFolder),
            saveName, std::string(defaultSaveExtension)));
    }
    /// The record itself: records are not copied through this.
    static T& Duplicate(T& original) { return original; }

    /// The configuration in use.
    [[nodiscard]] const std::shared_ptr<FileConfiguration>& saveFileConfig() const { return saveFileConfig_; }
    /// Shares another configuration; a hook may call it before the file is reached.
    void SetSaveFileConfig(std::shared_ptr<FileConfiguration> config) { saveFileConfig_ = std::move(config); }

    /// Writes the record, replacing the file whole. Throws std::system_error when the file cannot be
    /// written (the old file stays as it was, OnAfterSave does not run): SavePathError when the
    /// configuration names a place outside the data folder, a FileKindError when a link or anything
    /// but a regular file is at the name. Throws std::logic_error when the record has no
    /// configuration.
    void Save() {
        OnBeforeSave();
        const std::string& path = pathCache_.PathOf(RequireConfig());
        SaveManager<T>::Save(*this, path, SaveManager<T>::ExistingFileResolveMode::Replace);
        OnAfterSave();
    }

    /// Reads the file into the record; false (after ResetData) when it is missing or unreadable, or
    /// when the configuration names a place outside the data folder (reported, nothing read).
    bool Load() {
        OnBeforeLoad();
        const FileConfiguration& config = RequireConfig();
        bool ok = false;
        try {
            ok = SaveManager<T>::LoadTo(*this, pathCache_.PathOf(config));
        } catch (const SavePathError& e) {
            canopy::Log::Error("{}", e.what());
        }
        if (!ok) {
            ResetData();
        }
        OnAfterLoad();
        return ok;
    }

    /// Deletes the record's file if there is one; a place outside the data folder is reported and
    /// nothing is removed.
    void DeleteFile() {
        const FileConfiguration& config = RequireConfig();
        try {
            SaveManager<T>::DeleteSaveFile(config.GetFilePath());
        } catch (const SavePathError& e) {
            canopy::Log::Error("{}", e.what());
        }
    }

protected:
    SaveData() = default;
    /// Copying is for the asset system, which duplicates records.
    SaveData(const SaveData&) = default;
    /// Copying is for the asset system, which duplicates records.
    SaveData& operator=(const SaveData&) = default;

    /// Called by a failed Load to set the record's defaults; nothing here.
    virtual void ResetData() {}
    /// Called by Save before the configuration is read; nothing here.
    virtual void OnBeforeSave() {}
    /// Called by Save once the file is written; nothing here.
    virtual void OnAfterSave() {}
    /// Called by Load before the configuration is read; nothing here.
    virtual void OnBeforeLoad() {}
    /// Called by Load at its end, whether the file was read or not; nothing here.
    virtual void OnAfterLoad() {}

private:
    const FileConfiguration& RequireConfig() const {
        if (!saveFileConfig_) {
            throw std::logic_error(
                "[Save] The record has no file configuration: create it with a save name or "
                "a configuration, or set one before saving or loading");
        }
        return *saveFileConfig_;
    }

    std::shared_ptr<FileConfiguration> saveFileConfig_;  // run time only, never in the file
    // The file's path, kept from the load or the last save: saving again allocates nothing.
    SavePathCache pathCache_;
};

}  // namespace QuorvelTools::Core::Save
