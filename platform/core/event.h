#pragma once
// Event<Args...>: the one multicast listener list of the engine and everything above it.
//
// Listeners are called in the order added, over a snapshot of the list: a listener added or removed
// during a call takes effect from the next call. The list is copy-on-write, so a call costs one
// reference-count bump and no allocation. Listeners are removed by identity: the token returned for
// a callable, or the object and member function for a method. A method of an engine Object is
// skipped once that object has been destroyed, so a dead listener is never called.
//
// One-shot lists (the `OnNext...` lists) use InvokeOnce, which takes the listeners out of the event
// before calling them; listeners that a call adds wait for the next round.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace canopy {

// Names one listener of one event.
struct ListenerToken {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(ListenerToken, ListenerToken) = default;
};

namespace detail {

// Identity of an (object, member function) pair, comparable without knowing the class.
struct MethodKey {
    const void* object = nullptr;
    alignas(std::max_align_t) unsigned char method[2 * sizeof(void*)]{};
    std::size_t methodSize = 0;

    bool operator==(const MethodKey& o) const {
        return object == o.object && methodSize == o.methodSize &&
               std::memcmp(method, o.method, methodSize) == 0;
    }
};

template <class M>
MethodKey MakeMethodKey(const void* object, M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey::method), "member function pointer too large");
    MethodKey key;
    key.object = object;
    key.methodSize = sizeof(M);
    std::memcpy(key.method, &method, sizeof(M));
    return key;
}

std::uint64_t NextListenerId();

}  // namespace detail

class ScopedConnection;

template <class... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    Event() = default;
    // A copy has the same listeners (shared until either side changes); scoped connections stay
    // with the original.
    Event(const Event& o) : list_(o.list_) {}
    Event& operator=(const Event& o) {
        list_ = o.list_;
        return *this;
    }
    Event(Event&& o) noexcept : list_(std::move(o.list_)), self_(std::move(o.self_)) {
        if (self_) {
            *self_ = this;
        }
    }
    Event& operator=(Event&& o) noexcept {
        if (this != &o) {
            Detach();
            list_ = std::move(o.list_);
            self_ = std::move(o.self_);
            if (self_) {
                *self_ = this;
            }
        }
        return *this;
    }
    ~Event() { Detach(); }

    // Adds a callable. An empty std::function is absent: nothing is added and the token is empty.
    ListenerToken Add(Function fn) {
        if (!fn) {
            return {};
        }
        Listener l;
        l.token = {detail::NextListenerId()};
        l.fn = std::move(fn);
        Mutable().push_back(std::move(l));
        return l.token;
    }

    // Adds a free function, removable by itself. (A template, so that a lambda never finds this
    // overload and the std::function one ambiguous.) nullptr adds nothing.
    template <class F>
    requires std::is_function_v<F> ListenerToken Add(F* fn) {
        if (!fn) {
            return {};
        }
        Listener l;
        l.token = {detail::NextListenerId()};
        l.key = detail::MakeMethodKey(nullptr, fn);
        l.fn = fn;
        Mutable().push_back(std::move(l));
        return l.token;
    }

    // Adds a member function of `object`. Engine objects are skipped once destroyed. A null object
    // adds nothing.
    template <class T, class R, class... P>
    ListenerToken Add(T* object, R (T::*method)(P...)) {
        if (!object || !method) {
            return {};
        }
        Listener l;
        l.token = {detail::NextListenerId()};
        l.key = detail::MakeMethodKey(object, method);
        if constexpr (std::is_base_of_v<Object, T>) {
            l.life = Ref<Object>(static_cast<Object*>(object));
            l.checkLife = true;
        }
        l.fn = [object, method](Args... args) { (object->*method)(args...); };
        Mutable().push_back(std::move(l));
        return l.token;
    }

    bool Remove(ListenerToken token) {
        return token && RemoveIf([&](const Listener& l) { return l.token == token; });
    }

    // Removes the most recently added listener that is this free function.
    template <class F>
    requires std::is_function_v<F>
    bool Remove(F* fn) {
        if (!fn) {
            return false;
        }
        const detail::MethodKey key = detail::MakeMethodKey(nullptr, fn);
        return RemoveIf([&](const Listener& l) { return l.key.methodSize != 0 && l.key == key; });
    }

    // Removes the most recently added listener that is this object's member function.
    template <class T, class R, class... P>
    bool Remove(T* object, R (T::*method)(P...)) {
        const detail::MethodKey key = detail::MakeMethodKey(object, method);
        return RemoveIf([&](const Listener& l) { return l.key.methodSize != 0 && l.key == key; });
    }

    // A connection that removes the listener when it goes out of scope.
    [[nodiscard]] ScopedConnection Connect(Function fn);

    template <class... CallArgs>
    void Invoke(CallArgs&&... args) const {
        if (!list_) {
            return;
        }
        std::shared_ptr<const List> snapshot = list_;
        for (const Listener& l : *snapshot) {
            Call(l, args...);
        }
    }
    template <class... CallArgs>
    void operator()(CallArgs&&... args) const {
        Invoke(std::forward<CallArgs>(args)...);
    }

    // Takes every listener out of the event, then calls them: for one-shot lists.
    template <class... CallArgs>
    void InvokeOnce(CallArgs&&... args) {
        std::shared_ptr<const List> taken = std::move(list_);
        list_.reset();
        if (!taken) {
            return;
        }
        for (const Listener& l : *taken) {
            Call(l, args...);
        }
    }

    void Clear() { list_.reset(); }
    [[nodiscard]] bool Empty() const { return !list_ || list_->empty(); }
    [[nodiscard]] std::size_t Count() const { return list_ ? list_->size() : 0; }

    // Operators in the manner of C# events, for code ported from such designs.
    Event& operator+=(Function fn) {
        Add(std::move(fn));
        return *this;
    }

private:
    struct Listener {
        ListenerToken token;
        detail::MethodKey key;
        Ref<Object> life;
        bool checkLife = false;
        Function fn;
    };
    using List = std::vector<Listener>;

    template <class... CallArgs>
    static void Call(const Listener& l, CallArgs&... args) {
        if (!l.fn || (l.checkLife && !l.life)) {
            return;
        }
        l.fn(args...);
    }

    // Copy-on-write: a list that a running call still holds is copied before it changes.
    List& Mutable() {
        if (!list_) {
            list_ = std::make_shared<List>();
        } else if (list_.use_count() > 1) {
            list_ = std::make_shared<List>(*list_);
        }
        return const_cast<List&>(*list_);
    }

    template <class Pred>
    bool RemoveIf(Pred pred) {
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

    void Detach() {
        if (self_) {
            *self_ = nullptr;
        }
    }

    std::shared_ptr<const List> list_;
    std::shared_ptr<Event*> self_;  // lets scoped connections outlive the event safely
};

// Owns one listener of one event: the listener is removed when the connection is destroyed or
// Disconnect is called. Safe when the event has gone first.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ScopedConnection(ScopedConnection&& o) noexcept : disconnect_(std::exchange(o.disconnect_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            disconnect_ = std::exchange(o.disconnect_, {});
        }
        return *this;
    }
    ~ScopedConnection() { Disconnect(); }

    void Disconnect() {
        if (disconnect_) {
            std::exchange(disconnect_, {})();
        }
    }
    [[nodiscard]] bool Connected() const { return static_cast<bool>(disconnect_); }

private:
    std::function<void()> disconnect_;
};

template <class... Args>
ScopedConnection Event<Args...>::Connect(Function fn) {
    const ListenerToken token = Add(std::move(fn));
    if (!self_) {
        self_ = std::make_shared<Event*>(this);
    }
    // The event may be destroyed or moved before the connection: go through its self pointer.
    std::weak_ptr<Event*> self = self_;
    return ScopedConnection([self, token] {
        if (auto locked = self.lock(); locked && *locked) {
            (*locked)->Remove(token);
        }
    });
}

}  // namespace canopy
