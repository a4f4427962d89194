#pragma once
// Named data assets that the application carries, loaded by name on first use and kept for the
// run (a name loaded twice is the same asset).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/data_asset.h"

namespace canopy {

class ResourceStore {
public:
    // A loader turns a name into an asset, or nullptr when it has none by that name.
    using Loader = std::function<std::unique_ptr<DataAsset>(std::string_view name)>;

    void AddLoader(Loader loader) { loaders_.push_back(std::move(loader)); }
    // Registers an asset under a name (code-made assets and tests); replaces an earlier one.
    DataAsset& Add(std::string name, std::unique_ptr<DataAsset> asset);
    // The asset by this name, loading it on first use; nullptr when no loader has it.
    DataAsset* Load(std::string_view name);
    void Clear() { assets_.clear(); }

private:
    std::vector<Loader> loaders_;
    std::map<std::string, std::unique_ptr<DataAsset>, std::less<>> assets_;
};

class Resources {
public:
    // nullptr when there is no asset by this name or it is not a T.
    template <class T = DataAsset>
    [[nodiscard]] static T* Load(std::string_view name) {
        return dynamic_cast<T*>(LoadAsset(name));
    }
    [[nodiscard]] static DataAsset* LoadAsset(std::string_view name);
    static DataAsset& Add(std::string name, std::unique_ptr<DataAsset> asset);
    static void AddLoader(ResourceStore::Loader loader);
};

}  // namespace canopy
