#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "quorvel_tools/core/save/json_text_writer.h"
#include "quorvel_tools/core/save/save_fields.h"

namespace QuorvelTools::Core::Save {

/// Writes records as files and reads them back: compact JSON text, or an object-graph byte stream.
///
/// Every write goes through a temporary file in the target's directory that is flushed and then
/// renamed over the target, so the file holds the old or the new record whole whatever happens
/// midway (a crash, a kill, a full disk). A write that fails throws std::system_error and leaves the
/// old file as it was.
///
/// A load builds only what the record can hold: members that name no field are passed over as the
/// file is read, never built, and a list longer than its field holds (kMaxListItems) is refused,
/// so that a file under the size cap cannot cost many times its size in memory.
///
/// Loads never throw for what is in a file: a missing, unreadable, oversized or malformed file is
/// reported in the log and the load gives false or nothing. A link at a file's name is never
/// followed: loading refuses it saying it is a link, saving refuses to write through or over it,
/// deleting leaves it.
class SerializationManager {
public:
    /// What a save does when a file is already at its path: replace it, write a numbered sibling instead
    /// ("name_0002"), or write nothing and report it.
    enum class ExistingFileResolveMode : std::int32_t {
        Replace = 0,
        Increment = 1,
        Ignore = 2,
    };

    /// The largest file a load reads; anything bigger is not a save of ours.
    static constexpr std::uintmax_t kMaxLoadBytes = 16u * 1024u * 1024u;
    /// The deepest nesting a file may have. Records nest a few levels; a file nested thousands deep
    /// is hostile (the byte-stream reader recurses once per level, and each level costs memory).
    static constexpr int kMaxNestingDepth = 256;
    /// The most values (numbers, strings, lists and objects) one load builds, whatever shape it
    /// reads: a record holds far fewer, and a generic read of a file gets no more.
    static constexpr std::size_t kMaxLoadedValues = std::size_t{1} << 20;

    /// True when written; false (with an error in the log, nothing written) when the resolve mode
    /// refuses the path. A record of plain fields is written without a JSON tree, into text storage
    /// kept for the next save (json_text_writer.h): the same bytes, and no allocation once warm.
    template <FieldDescribed T>
    static bool SaveToJson(const T& dataToSave, const std::string& filePath,
                           ExistingFileResolveMode fileResolveMode) {
        std::string& text = KeptText();
        if (!WriteJsonText(dataToSave, text)) {
            text = ToJsonText(dataToSave);
        }
        return WriteKept(filePath, fileResolveMode, text);
    }

    /// The file's JSON value, or nothing when it is missing or cannot be read and parsed.
    [[nodiscard]] static std::optional<nlohmann::json> LoadFromJson(const std::string& filePath);

    /// Overwrites the fields that the file names; true when the file was read into the record.
    template <FieldDescribed T>
    static bool OverwriteFromJson(T& dataToOverwrite, const std::string& filePath) {
        std::optional<nlohmann::json> json = ReadJson(filePath, Missing::WarningDoesNotExist, &ShapeOf<T>());
        if (!json) {
            return false;
        }
        try {
            OverwriteFieldsFromJson(*json, dataToOverwrite);
        } catch (const FieldError& e) {
            ReportLoadFailure(filePath, e.what());
            return false;
        }
        return true;
    }

    /// The same as SaveToJson, as an object-graph byte stream.
    template <FieldDescribed T>
    static bool SaveToBinary(const T& dataToSave, const std::string& filePath,
                             ExistingFileResolveMode fileResolveMode) {
        return WriteResolved(filePath, fileResolveMode, ToBinary(FieldsToJson(dataToSave)));
    }

    /// A new T read from a file written by SaveToBinary, or nullptr.
    template <FieldDescribed T>
    [[nodiscard]] static std::unique_ptr<T> LoadFromBinary(const std::string& filePath) {
        static_assert(std::is_default_constructible_v<T>, "LoadFromBinary makes the object it reads");
        std::optional<nlohmann::json> tree = ReadBinary(filePath, &ShapeOf<T>());
        if (!tree) {
            return nullptr;
        }
        auto object = std::make_unique<T>();
        try {
            OverwriteFieldsFromJson(*tree, *object);
        } catch (const FieldError& e) {
            ReportLoadFailure(filePath, e.what());
            return nullptr;
        }
        return object;
    }

    /// The compact text a record is saved as.
    template <FieldDescribed T>
    [[nodiscard]] static std::string ToJsonText(const T& data) {
        // Strings that are not valid UTF-8 are written with replacement characters rather than
        // failing the save.
        return FieldsToJson(data).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }

    /// Parses JSON text under the same limits as a file (nesting depth, kMaxLoadedValues); throws
    /// FieldError with the place of the problem. Given the shape of what the text is read into
    /// (ShapeOf<T>()), builds only that: members it does not name are passed over, lists are held
    /// to their fields' length.
    ///@{
    [[nodiscard]] static nlohmann::json ParseJsonText(std::string_view text);
    [[nodiscard]] static nlohmann::json ParseJsonText(std::string_view text, const FieldShape& shape);
    ///@}
    /// A JSON save file's bytes as a load reads them: the encoding its byte-order mark names, then
    /// ParseJsonText. Throws as ParseJsonText does.
    ///@{
    [[nodiscard]] static nlohmann::json ParseJsonBytes(std::string_view bytes);
    [[nodiscard]] static nlohmann::json ParseJsonBytes(std::string_view bytes, const FieldShape& shape);
    ///@}
    /// A byte stream written by SaveToBinary, under the same limits; throws FieldError with the
    /// place of the problem when the bytes are not one.
    ///@{
    [[nodiscard]] static nlohmann::json ParseBinaryBytes(std::string_view bytes);
    [[nodiscard]] static nlohmann::json ParseBinaryBytes(std::string_view bytes, const FieldShape& shape);
    ///@}

    /// Implementation pieces shared by SaveManager; not part of the serializer's surface.
    enum class Missing { WarningDoesNotExist, Warning, Error };
    /// The file's JSON value, built to `shape` when one is given (see ParseJsonText).
    [[nodiscard]] static std::optional<nlohmann::json> ReadJson(const std::string& filePath, Missing missing,
                                                                const FieldShape* shape = nullptr);
    /// The file's bytes, or nullopt after reporting a missing, unreadable or oversized file.
    [[nodiscard]] static std::optional<std::string> ReadForLoad(const std::string& filePath, Missing missing);
    /// Logs that the file could not be loaded, and why.
    static void ReportLoadFailure(const std::string& filePath, std::string_view detail);
    /// Deletes the file if there is one; failures are logged, not thrown.
    static void DeleteFileAt(const std::string& filePath);

private:
    static bool ResolvePathConflict(const std::string& filePath, std::string& newFilePath,
                                    ExistingFileResolveMode fileResolveMode);
    static bool ResolveExistingFile(ExistingFileResolveMode mode, const std::string& fullPath,
                                    std::string& newFullPath);
    static bool WriteResolved(const std::string& filePath, ExistingFileResolveMode mode,
                              std::string_view bytes);
    /// This thread's text storage for SaveToJson, and WriteResolved of it, which gives back storage
    /// grown past what saves usually need.
    [[nodiscard]] static std::string& KeptText();
    static bool WriteKept(const std::string& filePath, ExistingFileResolveMode mode, std::string& text);
    [[nodiscard]] static std::string ToBinary(const nlohmann::ordered_json& tree);
    [[nodiscard]] static std::optional<nlohmann::json> ReadBinary(const std::string& filePath,
                                                                  const FieldShape* shape);
};

}  // namespace QuorvelTools::Core::Save
