#include "quorvel_tools/level_manager/level_manager.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "platform/content/type_registry.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace QuorvelTools::LevelManager {
namespace {

// The registry's copy, so that what a designer set is what the copy has; a level data class that
// is not registered (made in code only) copies itself.
std::unique_ptr<Levels::LevelData> CopyOf(const Levels::LevelData& asset) {
    std::unique_ptr<canopy::Object> copy;
    if (const canopy::TypeInfo* type = canopy::TypeRegistry::FindFor(asset)) {
        copy = type->Copy(asset);
    }
    if (!copy) {
        copy = asset.Clone();
    }
    // A subclass that does not clone itself (DataAssetOf<Derived, Base>) would lose its own
    // behaviour in the copy; refuse that rather than build the wrong level.
    const canopy::Object* made = copy.get();
    if (made == nullptr || typeid(*made) != typeid(asset)) {
        canopy::Log::Error(
            "[LevelManager] ({}) : the copy of this level data is not of its class; derive it "
            "through canopy::DataAssetOf<Derived, Base>",
            asset.name());
        return nullptr;
    }
    return std::unique_ptr<Levels::LevelData>(static_cast<Levels::LevelData*>(copy.release()));
}

}  // namespace

CANOPY_REGISTER_TYPE(LevelManager, "LevelManager") {
    type.Field("m_levelSequence", &LevelManager::m_levelSequence);
}

void LevelManager::LoadLevel(std::int32_t _index, std::function<void()> _onStartLoad,
                             std::function<void(float)> _onProgressLoad, std::function<void()> _onFinishLoad,
                             bool _autoUnload) {
    m_loadingLevelsInfo.emplace_back(_index, std::move(_onStartLoad), std::move(_onProgressLoad),
                                     std::move(_onFinishLoad));
    const sLoadingLevelInfos request = m_loadingLevelsInfo.back();
    Levels::LevelData* active = ActiveLevelData();
    if (active && _autoUnload) {
        MarkRemoved(active);
        // A scene level reports its removal frames later, when this manager may be gone.
        active->UnloadLevel([self = canopy::Ref<LevelManager>(this), request] {
            if (LevelManager* manager = self.Get()) {
                manager->AddLevel(request);
            }
        });
        return;
    }
    AddLevel(request);
}

void LevelManager::AddLevel(const sLoadingLevelInfos& loadingLevelInfos) {
    if (loadingLevelInfos._onStartLoad) {
        loadingLevelInfos._onStartLoad();
    }
    LevelSequences::LevelSequence* sequence = m_levelSequence.Get();
    if (!sequence) {
        canopy::Log::Error("[LevelManager] ({}) : no level sequence is set (m_levelSequence)",
                           sceneObject().name());
        return;
    }
    // The level's file is read here, the first time its level is played.
    Levels::LevelData* asset = sequence->GetLevel(loadingLevelInfos._index);
    if (!asset) {
        canopy::Log::Error(
            "[LevelManager] ({}) : level number {} cannot be built: the sequence gives no level data for it "
            "(an "
            "empty entry, or a level file that cannot be read, as said above)",
            sequence->name(), loadingLevelInfos._index);
        levelUnavailable().Invoke(loadingLevelInfos._index);
        return;
    }
    std::unique_ptr<Levels::LevelData> copy = CopyOf(*asset);
    if (!copy) {
        levelUnavailable().Invoke(loadingLevelInfos._index);
        return;
    }
    Levels::LevelData& built = *copy;
    // Held here until Load returns: a template level's finish runs before the copy is listed.
    built.LoadLevel(loadingLevelInfos._onProgressLoad, loadingLevelInfos._onFinishLoad);
    m_loadedLevels.push_back(std::move(copy));
    m_loadedCopies.push_back({loadingLevelInfos._index, false});
}

void LevelManager::MarkRemoved(const Levels::LevelData* copy) {
    // Newest first: the list only grows, and the active copy is nearly always the last one made.
    for (std::size_t i = m_loadedLevels.size(); i-- > 0;) {
        if (m_loadedLevels[i].get() == copy) {
            m_loadedCopies[i].removed = true;
            return;
        }
    }
}

canopy::Event<std::int32_t>& LevelManager::levelUnavailable() {
    static canopy::Event<std::int32_t> event;
    return event;
}

void LevelManager::Unload(std::int32_t _index, std::function<void()> _onFinishUnload) {
    LevelSequences::LevelSequence* sequence = m_levelSequence.Get();
    if (!sequence) {
        canopy::Log::Error("[LevelManager] ({}) : no level sequence is set (m_levelSequence)",
                           sceneObject().name());
        return;
    }
    Levels::LevelData* asset = sequence->GetLevel(_index);
    if (!asset) {
        canopy::Log::Error("[LevelManager] ({}) : the sequence has no level data for level {}",
                           sequence->name(), _index);
        return;
    }
    // A removed copy's level is gone (or going): choosing it would leave the live one in place.
    std::optional<std::size_t> sameNumber;
    std::optional<std::size_t> sameId;
    bool anyWithId = false;
    for (std::size_t i = 0; i < m_loadedLevels.size() && !sameNumber; ++i) {
        if (m_loadedLevels[i]->Id() != asset->Id()) {
            continue;
        }
        anyWithId = true;
        if (m_loadedCopies[i].removed) {
            continue;
        }
        if (m_loadedCopies[i].index == _index) {
            sameNumber = i;
        } else if (!sameId) {
            sameId = i;
        }
    }
    const std::optional<std::size_t> chosen = sameNumber ? sameNumber : sameId;
    if (chosen) {
        m_loadedCopies[*chosen].removed = true;
        m_loadedLevels[*chosen]->UnloadLevel(std::move(_onFinishUnload));
        return;
    }
    if (anyWithId) {
        if (_onFinishUnload) {
            _onFinishUnload();
        }
        return;
    }
    canopy::Log::Error("[LevelManager] Unload: no loaded level has the id '{}' of level {}", asset->Id(),
                       _index);
}

Levels::Level* LevelManager::ActiveLevel() const {
    Levels::LevelData* data = ActiveLevelData();
    return data ? data->Level() : nullptr;
}

Levels::LevelData& LevelManager::GetLoadedLevelDataAt(int _index) const {
    if (_index < 0 || static_cast<std::size_t>(_index) >= m_loadedLevels.size()) {
        throw std::out_of_range("[LevelManager] GetLoadedLevelDataAt: position " + std::to_string(_index) +
                                " is outside the " + std::to_string(m_loadedLevels.size()) +
                                " loaded levels");
    }
    return *m_loadedLevels[static_cast<std::size_t>(_index)];
}

}  // namespace QuorvelTools::LevelManager
