#pragma once

#include <memory>
#include <optional>
#include <string>

#include "quorvel_tools/core/save/serialization_manager.h"

namespace QuorvelTools::Core::Save {

template <class T>
class SaveData;

/// Typed entry points over SerializationManager for the records of one class.
template <class T>
class SaveManager {
public:
    /// What to do when the file already exists (see SerializationManager).
    using ExistingFileResolveMode = SerializationManager::ExistingFileResolveMode;

    /// Writes the record; a refused path is logged and dropped, a failed write throws.
    static void Save(const SaveData<T>& data, const std::string& filePath,
                     ExistingFileResolveMode fileResolveMode) {
        static_cast<void>(
            SerializationManager::SaveToJson(static_cast<const T&>(data), filePath, fileResolveMode));
    }

    /// A new record filled from the file, or nullptr when the file is missing, unreadable or does
    /// not describe a T.
    [[nodiscard]] static std::unique_ptr<T> Load(const std::string& filePath) {
        std::optional<nlohmann::json> json =
            SerializationManager::ReadJson(filePath, SerializationManager::Missing::Warning, &ShapeOf<T>());
        if (!json) {
            return nullptr;
        }
        std::unique_ptr<T> record = T::Create();
        try {
            OverwriteFieldsFromJson(*json, *record);
        } catch (const FieldError& e) {
            SerializationManager::ReportLoadFailure(filePath, e.what());
            return nullptr;
        }
        return record;
    }

    /// Overwrites the fields of `data` from the file; false when the file is missing, unreadable or does not
    /// describe a T.
    static bool LoadTo(SaveData<T>& data, const std::string& filePath) {
        return SerializationManager::OverwriteFromJson(static_cast<T&>(data), filePath);
    }

    /// Deletes the file if there is one.
    static void DeleteSaveFile(const std::string& filePath) { SerializationManager::DeleteFileAt(filePath); }
};

}  // namespace QuorvelTools::Core::Save
