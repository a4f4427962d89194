#pragma once

#include <memory>
#include <typeindex>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "quorvel_tools/core/build_helpers/script_execution_order_attribute.h"
#include "quorvel_tools/core/design_patterns/helpers/singleton_host.h"
#include "quorvel_tools/core/design_patterns/helpers/singleton_run_state.h"
#include "quorvel_tools/core/design_patterns/helpers/type_name.h"
#include "quorvel_tools/core/design_patterns/singleton_attribute.h"

namespace QuorvelTools::Core::DesignPatterns {

/// Singleton<T>: a component class with one well-known instance, reached through T::Instance().
/// The instance registers itself when the engine creates it, is found in the loaded scenes on first
/// use, or is created on demand; SingletonAttribute (singleton_attribute.h) tunes each class.
///
/// @code
///   class LevelManager : public Singleton<LevelManager> {
///   public:
///       static constexpr SingletonAttribute singletonAttribute{DontDestroyOnLoadMode::Disable,
///           MultipleInstanceMode::Ignore, AutoCreateMode::Disable, DestroyMode::GameObject};
///   protected:
///       void Awake() override { Singleton::Awake(); ... }   // derived handlers call the base one
///   };
/// @endcode
///
/// The registration is a Ref, so a destroyed instance is seen as gone and never dereferenced.
template <class T>
class Singleton : public canopy::Behaviour {
public:
    QUORVEL_SCRIPT_EXECUTION_ORDER(-1000)

    /// The registered instance, registering first when none is alive. May be nullptr.
    [[nodiscard]] static T* Instance() { return LookUp(); }

    /// Registers with forced creation: adds a T to `gameObject` (or to a new object) when none is
    /// found, whatever the class's AutoCreate mode.
    static void Instantiate(T* instance, canopy::SceneObject* gameObject) {
        InstantiateInternal(instance, gameObject, true);
    }

    /// Destroys the registered instance (its whole scene object, or the component alone) at the
    /// end of the frame. The registration is cleared when the engine actually destroys it.
    static void Uninstantiate(bool destroyGameObject) {
        T* current = _instance.Get();
        if (!current) {
            return;
        }
        if (destroyGameObject) {
            Helpers::DestroyHost(*current);
        } else {
            canopy::Object::Destroy(current);
        }
    }

    /// True once the application has begun to quit: lookups then never create anything.
    [[nodiscard]] static bool onApplicationQuit() {
        canopy::Engine* engine = canopy::Engine::TryCurrent();
        if (!engine) {
            return true;  // no run, nothing may be created
        }
        // The engine taking its run apart counts too: a destruction handler that looks a singleton
        // up must not build an object that the teardown then drops without its own destruction.
        if (engine->app().quitting || engine->isShuttingDown()) {
            return true;
        }
        const auto* state = engine->FindModule<Helpers::SingletonRunState>();
        return state && state->HasQuit(std::type_index(typeid(T)));
    }

protected:
    /// The same as Instance(), for subclasses that redeclare that name.
    [[nodiscard]] static T* instance() { return LookUp(); }

    /// Called once on an instance when it becomes the registered one.
    virtual void OnInstantiate() {}
    /// Called once on the registered instance when the engine destroys it.
    virtual void OnUninstantiate() {}

    /// Engine hook: registers this instance when none is registered (see the class for the modes).
    void Awake() override {
        if (_instance.Get() != Self()) {
            InstantiateInternal(Self(), nullptr, false);
        }
    }

    /// Engine hook: the registered instance calls OnUninstantiate and clears the registration.
    void OnDestroy() override {
        if (_instance.Get() == Self()) {
            OnUninstantiate();
            _instance.Reset();
        }
    }

    /// Also covered by the engine's own quitting flag, so a class that overrides this without calling
    /// the base still never creates during shutdown.
    void OnApplicationQuit() override {
        canopy::Engine::Current().Module<Helpers::SingletonRunState>().MarkQuit(std::type_index(typeid(T)));
    }

private:
    T* Self() { return static_cast<T*>(this); }

    static T* LookUp() {
        if (T* current = _instance.Get()) {
            return current;
        }
        InstantiateInternal(nullptr, nullptr, false);
        return _instance.Get();
    }

    static void InstantiateInternal(T* instance, canopy::SceneObject* gameObject, bool forceCreate) {
        if (onApplicationQuit()) {
            return;
        }
        constexpr SingletonAttribute attribute = SingletonAttributeOf<T>();
        canopy::Ref<T> replaced;
        if (T* current = _instance.Get()) {
            if (attribute.MultipleInstance() == MultipleInstanceMode::Ignore) {
                canopy::Ref<T> candidate(instance);
                if (candidate && candidate.Get() != current) {
                    if (attribute.Destroy() == DestroyMode::GameObject) {
                        Helpers::DestroyHost(*candidate);
                    } else {
                        canopy::Object::Destroy(candidate.Get());
                    }
                }
                return;
            }
            Uninstantiate(attribute.Destroy() == DestroyMode::GameObject);
            replaced = current;
        }

        _instance = FindFirstActive(replaced.Get());
        if (!_instance && (forceCreate || attribute.AutoCreate() == AutoCreateMode::Enable)) {
            canopy::SceneObject& host =
                gameObject ? *gameObject : Helpers::CreateHost(Helpers::FullClassName<T>());
            // Its Awake may register it already; registering it here covers an inactive host too.
            auto made = std::make_unique<T>();
            canopy::Behaviour::NoteFrameHooks(*made);
            T& created = *made;
            Helpers::AddToHost(host, std::move(made));
            _instance = &created;
        }
        T* registered = _instance.Get();
        if (!registered) {
            return;
        }
        if (attribute.DontDestroyOnLoad() == DontDestroyOnLoadMode::Enable) {
            Helpers::KeepHostAcrossLoads(*registered);
        }
        // Once per instance that becomes registered; the nested registration that a new
        // component's Awake runs must not announce it a second time.
        if (_announced != _instance) {
            _announced = _instance;
            static_cast<Singleton*>(registered)->OnInstantiate();
        }
    }

    /// The first T on an active object in the loaded scenes. A replaced instance stays until the end
    /// of the frame, so it is passed over rather than registered again.
    static T* FindFirstActive(const T* replaced) {
        return static_cast<T*>(Helpers::FindFirstActive(
            [](const canopy::Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, replaced));
    }

    static inline canopy::Ref<T> _instance;
    static inline canopy::Ref<T> _announced;  // the instance whose OnInstantiate has run
};

}  // namespace QuorvelTools::Core::DesignPatterns
