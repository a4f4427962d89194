#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "quorvel_tools/core/save/save_data.h"

namespace QuorvelTools::Core::DesignPatterns::Datastores {

/// The saved states of a store's elements, one JSON text per element id, kept in one file:
/// @code
///   {"datas":[{"guid":"…","value":"{\"level\":2}"},…]}
/// @endcode
class StoreSave : public Save::SaveData<StoreSave> {
public:
    /// The text stored for one element, under its id.
    class Data {
    public:
        /// The element's id and its state as text.
        ///@{
        std::string guid;
        std::string value;
        ///@}

        Data() = default;
        /// An entry for this id, with no state yet.
        explicit Data(std::string _guid) : guid(std::move(_guid)) {}

        /// Read and write access to the fields above.
        ///@{
        [[nodiscard]] const std::string& Guid() const { return guid; }
        [[nodiscard]] const std::string& Value() const { return value; }
        void SetValue(std::string v) { value = std::move(v); }
        ///@}

        /// The fields written to the file, in this order.
        static constexpr auto SaveFields() {
            return std::tuple{Save::Field("guid", &Data::guid), Save::Field("value", &Data::value)};
        }
    };

    std::vector<Data> datas;  ///< in the order the ids were first stored

    /// The text stored for this id; "" when there is none.
    [[nodiscard]] std::string GetData(const std::string& _guid) const;
    /// Stores the text for this id, adding an entry at the end the first time.
    void SetData(const std::string& _guid, std::string _data);

    /// The fields written to the file: the entries, in order.
    static constexpr auto SaveFields() { return std::tuple{Save::Field("datas", &StoreSave::datas)}; }
};

}  // namespace QuorvelTools::Core::DesignPatterns::Datastores
