/*
 * Looks a name up among the assets already held, then asks the loaders in the order they were
 * added and keeps the first asset returned; a miss is not remembered, so the next Load asks again.
 */
#include "platform/core/resources.h"

#include "platform/core/engine.h"

namespace canopy {

DataAsset& ResourceStore::Add(std::string name, std::unique_ptr<DataAsset> asset) {
    if (asset->name().empty()) {
        asset->SetName(name);
    }
    auto& slot = assets_[std::move(name)];
    // Destroys an earlier asset of this name, which ends the pointers and references handed out
    // for it.
    slot = std::move(asset);
    return *slot;
}

DataAsset* ResourceStore::Load(std::string_view name) {
    if (auto it = assets_.find(name); it != assets_.end()) {
        return it->second.get();
    }
    for (const Loader& loader : loaders_) {
        if (std::unique_ptr<DataAsset> asset = loader(name)) {
            return &Add(std::string(name), std::move(asset));
        }
    }
    return nullptr;
}

DataAsset* Resources::LoadAsset(std::string_view name) {
    return Engine::Current().resources().Load(name);
}

DataAsset& Resources::Add(std::string name, std::unique_ptr<DataAsset> asset) {
    return Engine::Current().resources().Add(std::move(name), std::move(asset));
}

void Resources::AddLoader(ResourceStore::Loader loader) {
    Engine::Current().resources().AddLoader(std::move(loader));
}

}  // namespace canopy
