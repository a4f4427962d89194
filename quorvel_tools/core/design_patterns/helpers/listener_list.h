#pragma once
// An ordered list of listeners removable by identity, for the event bus.
//
// The engine's Event names a lambda by the token it returns; the bus must also take a handler back
// by the handler itself, as its callers do with free functions and member functions. So every entry
// keeps an identity key: the function pointer, or the object and member function pointer. Lambdas
// are still removed by their token.
//
// Calls go over a snapshot (copy-on-write, no allocation when nothing changes), so listeners added
// or removed by a listener take effect from the next call. Member functions of engine objects are
// skipped once their object is destroyed: a stale listener is never called on freed memory.

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace QuorvelTools::Core::DesignPatterns::Helpers {

template <class... Args>
class ListenerList {
public:
    using Function = std::function<void(Args...)>;

    // A callable, removed through the returned token. An empty function adds nothing.
    canopy::ListenerToken Add(Function fn) {
        if (!fn) {
            return {};
        }
        return Push({}, {}, false, std::move(fn));
    }

    // A free function, removed by itself. nullptr adds nothing. (A template, so that a lambda never
    // finds this overload and the std::function one ambiguous.)
    template <class F>
    requires std::is_same_v<F, void(Args...)> canopy::ListenerToken Add(F* fn) {
        if (!fn) {
            return {};
        }
        return Push(canopy::detail::MakeMethodKey(nullptr, fn), {}, false, fn);
    }

    // A member function of `object`, removed by the same pair. A null object adds nothing.
    template <class T>
    canopy::ListenerToken Add(T* object, void (T::*method)(Args...)) {
        if (!object || !method) {
            return {};
        }
        canopy::Ref<canopy::Object> life;
        bool checkLife = false;
        if constexpr (std::is_base_of_v<canopy::Object, T>) {
            life = canopy::Ref<canopy::Object>(static_cast<canopy::Object*>(object));
            checkLife = true;
        }
        return Push(canopy::detail::MakeMethodKey(object, method), life, checkLife,
                    [object, method](Args... args) { (object->*method)(args...); });
    }

    // Each removes the most recent matching entry; true when one was removed.
    bool Remove(canopy::ListenerToken token) {
        return RemoveLast([&](const Entry& e) { return token && e.token == token; });
    }
    template <class F>
    requires std::is_same_v<F, void(Args...)>
    bool Remove(F* fn) {
        if (!fn) {
            return false;
        }
        const auto key = canopy::detail::MakeMethodKey(nullptr, fn);
        return RemoveLast([&](const Entry& e) { return e.key.methodSize != 0 && e.key == key; });
    }
    template <class T>
    bool Remove(T* object, void (T::*method)(Args...)) {
        if (!object || !method) {
            return false;
        }
        const auto key = canopy::detail::MakeMethodKey(object, method);
        return RemoveLast([&](const Entry& e) { return e.key.methodSize != 0 && e.key == key; });
    }

    void Clear() { list_.reset(); }
    [[nodiscard]] std::size_t Count() const { return list_ ? list_->size() : 0; }

    // A listener that throws stops the calls behind it; the exception reaches the caller.
    template <class... CallArgs>
    void Invoke(CallArgs&&... args) const {
        if (!list_) {
            return;
        }
        const std::shared_ptr<const List> snapshot = list_;
        for (const Entry& e : *snapshot) {
            if (e.checkLife && !e.life) {
                continue;
            }
            e.fn(args...);
        }
    }

private:
    struct Entry {
        canopy::ListenerToken token;
        canopy::detail::MethodKey key;  // methodSize 0: known by its token only
        canopy::Ref<canopy::Object> life;
        bool checkLife = false;
        Function fn;
    };
    using List = std::vector<Entry>;

    canopy::ListenerToken Push(canopy::detail::MethodKey key, canopy::Ref<canopy::Object> life,
                               bool checkLife, Function fn) {
        Entry e{{canopy::detail::NextListenerId()}, key, life, checkLife, std::move(fn)};
        const canopy::ListenerToken token = e.token;
        Mutable().push_back(std::move(e));
        return token;
    }

    List& Mutable() {
        if (!list_) {
            list_ = std::make_shared<List>();
        } else if (list_.use_count() > 1) {
            list_ = std::make_shared<List>(*list_);
        }
        return const_cast<List&>(*list_);
    }

    template <class Pred>
    bool RemoveLast(Pred pred) {
        if (!list_) {
            return false;
        }
        for (std::size_t i = list_->size(); i-- > 0;) {
            if (pred((*list_)[i])) {
                List& list = Mutable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<const List> list_;
};

}  // namespace QuorvelTools::Core::DesignPatterns::Helpers
