/*
 * Finds entries by a linear scan of datas, so each read or write takes longer as more ids are
 * stored.
 */
#include "quorvel_tools/core/design_patterns/datastores/store_save.h"

#include <algorithm>

namespace QuorvelTools::Core::DesignPatterns::Datastores {

std::string StoreSave::GetData(const std::string& _guid) const {
    const auto it = std::find_if(datas.begin(), datas.end(), [&](const Data& d) { return d.guid == _guid; });
    // An entry whose value is empty reads the same as a missing one.
    return it == datas.end() ? std::string() : it->value;
}

void StoreSave::SetData(const std::string& _guid, std::string _data) {
    auto it = std::find_if(datas.begin(), datas.end(), [&](const Data& d) { return d.guid == _guid; });
    if (it == datas.end()) {
        datas.emplace_back(_guid);
        // Growing the vector may invalidate the old iterator.
        it = std::prev(datas.end());
    }
    it->SetValue(std::move(_data));
}

}  // namespace QuorvelTools::Core::DesignPatterns::Datastores
