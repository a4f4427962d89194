#pragma once
// Event<Args...>: the one multicast listener list of the engine and everything above it.
//
// Listeners are called in the order added. A call runs over the listeners present when it starts:
// one added during the call waits for the next call. Every listener is checked again just before
// it is called, so one removed during the call (by an earlier listener, or by a ScopedConnection
// whose owner an earlier listener destroyed) is never called. Listeners are removed by identity: the
// token returned for a callable, or the object and member function for a method. A method of an
// engine Object, and a callable tied to an Object with Add(owner, fn), is skipped once that object
// has been destroyed.
//
// Removal is amortised constant time: a removed listener leaves a hole that is closed, with the
// others, once the holes outnumber the listeners and no call is running. A call makes no
// allocation.
//
// One-shot lists (the `OnNext...` lists) use InvokeOnce, which removes each listener just before
// calling it; listeners that a call adds wait for the next round.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>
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

struct MethodKeyHash {
    std::size_t operator()(const MethodKey& k) const {
        const std::size_t h = std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(k.method), k.methodSize));
        return h ^ (std::hash<const void*>{}(k.object) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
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
    // A copy has the same listeners (called in the same order); scoped connections stay with the
    // original.
    Event(const Event& o) : state_(o.CopyState()) {}
    Event& operator=(const Event& o) {
        if (this != &o) {
            std::shared_ptr<State> copy = o.CopyState();
            Clear();
            state_ = std::move(copy);
        }
        return *this;
    }
    Event(Event&& o) noexcept : state_(std::move(o.state_)), self_(std::move(o.self_)) {
        if (self_) {
            *self_ = this;
        }
    }
    Event& operator=(Event&& o) noexcept {
        if (this != &o) {
            Detach();
            Clear();
            state_ = std::move(o.state_);
            self_ = std::move(o.self_);
            if (self_) {
                *self_ = this;
            }
        }
        return *this;
    }
    ~Event() {
        Detach();
        Clear();
    }

    // Adds a callable. An empty std::function is absent: nothing is added and the token is empty.
    ListenerToken Add(Function fn) {
        if (!fn) {
            return {};
        }
        auto l = std::make_unique<Listener>();
        l->fn = std::move(fn);
        return Append(std::move(l));
    }

    // Adds a callable that lives as long as `owner`: once the object is destroyed the callable is
    // never called again, so it may use what the object owns.
    ListenerToken Add(Object& owner, Function fn) {
        if (!fn) {
            return {};
        }
        auto l = std::make_unique<Listener>();
        l->life = Ref<Object>(&owner);
        l->checkLife = true;
        l->fn = std::move(fn);
        return Append(std::move(l));
    }

    // Adds a free function, removable by itself. (A template, so that a lambda never finds this
    // overload and the std::function one ambiguous.) nullptr adds nothing.
    template <class F>
    requires std::is_function_v<F> ListenerToken Add(F* fn) {
        if (!fn) {
            return {};
        }
        auto l = std::make_unique<Listener>();
        l->key = detail::MakeMethodKey(nullptr, fn);
        l->fn = fn;
        return Append(std::move(l));
    }

    // Adds a member function of `object`. Engine objects are skipped once destroyed. A null object
    // adds nothing.
    template <class T, class R, class... P>
    ListenerToken Add(T* object, R (T::*method)(P...)) {
        if (!object || !method) {
            return {};
        }
        auto l = std::make_unique<Listener>();
        l->key = detail::MakeMethodKey(object, method);
        if constexpr (std::is_base_of_v<Object, T>) {
            l->life = Ref<Object>(static_cast<Object*>(object));
            l->checkLife = true;
        }
        l->fn = [object, method](Args... args) { (object->*method)(args...); };
        return Append(std::move(l));
    }

    bool Remove(ListenerToken token) {
        if (!token || !state_) {
            return false;
        }
        auto it = state_->index.find(token.id);
        if (it == state_->index.end()) {
            return false;
        }
        RemoveAt(*state_, it->second);
        return true;
    }

    // Removes the most recently added listener that is this free function.
    template <class F>
    requires std::is_function_v<F>
    bool Remove(F* fn) { return fn && RemoveKey(detail::MakeMethodKey(nullptr, fn)); }

    // Removes the most recently added listener that is this object's member function.
    template <class T, class R, class... P>
    bool Remove(T* object, R (T::*method)(P...)) {
        return RemoveKey(detail::MakeMethodKey(object, method));
    }

    // A connection that removes the listener when it goes out of scope.
    [[nodiscard]] ScopedConnection Connect(Function fn);

    template <class... CallArgs>
    void Invoke(CallArgs&&... args) const {
        Run(false, args...);
    }
    template <class... CallArgs>
    void operator()(CallArgs&&... args) const {
        Invoke(std::forward<CallArgs>(args)...);
    }

    // Calls every listener once and removes it: for one-shot lists.
    template <class... CallArgs>
    void InvokeOnce(CallArgs&&... args) {
        Run(true, args...);
    }

    void Clear() {
        if (!state_) {
            return;
        }
        // A running call holds the state: mark every listener removed so that it calls no more.
        if (state_->calling > 0) {
            for (std::size_t i = 0; i < state_->listeners.size(); ++i) {
                if (state_->listeners[i] && !state_->listeners[i]->removed) {
                    RemoveAt(*state_, i);
                }
            }
        }
        state_.reset();
    }
    [[nodiscard]] bool empty() const { return count() == 0; }
    [[nodiscard]] std::size_t count() const { return state_ ? state_->index.size() : 0; }

    // Operators in the manner of C# events, for code ported from such designs.
    Event& operator+=(Function fn) {
        Add(std::move(fn));
        return *this;
    }

private:
    struct Listener {
        std::uint64_t id = 0;
        detail::MethodKey key;
        Ref<Object> life;
        bool checkLife = false;
        bool removed = false;
        Function fn;
    };
    // Listeners live on the heap so that one keeps its place in memory while it runs, whatever
    // the call adds (the list may grow) or removes.
    struct State {
        std::vector<std::unique_ptr<Listener>> listeners;      // order added; null or removed = hole
        std::unordered_map<std::uint64_t, std::size_t> index;  // live listener id -> position
        // Ids of keyed listeners in order added, per key; ids no longer live are dropped lazily.
        std::unordered_map<detail::MethodKey, std::vector<std::uint64_t>, detail::MethodKeyHash> byKey;
        std::size_t holes = 0;
        int calling = 0;  // calls running over this state
    };

    ListenerToken Append(std::unique_ptr<Listener> l) {
        if (!state_) {
            state_ = std::make_shared<State>();
        }
        State& s = *state_;
        l->id = detail::NextListenerId();
        const std::uint64_t id = l->id;
        if (l->key.methodSize != 0) {
            s.byKey[l->key].push_back(id);
        }
        s.index.emplace(id, s.listeners.size());
        s.listeners.push_back(std::move(l));
        return {id};
    }

    bool RemoveKey(const detail::MethodKey& key) {
        if (!state_) {
            return false;
        }
        State& s = *state_;
        // The key's entry is looked up afresh each time round: RemoveAt may compact, which erases
        // entries of byKey, this one included.
        for (;;) {
            auto it = s.byKey.find(key);
            if (it == s.byKey.end()) {
                return false;
            }
            std::vector<std::uint64_t>& ids = it->second;
            if (ids.empty()) {
                s.byKey.erase(it);
                return false;
            }
            const std::uint64_t id = ids.back();
            ids.pop_back();
            if (ids.empty()) {
                s.byKey.erase(it);
            }
            if (auto found = s.index.find(id); found != s.index.end()) {
                RemoveAt(s, found->second);
                return true;
            }
        }
    }

    // Leaves a hole. A listener that may be running (a call is under way) is only marked, and
    // destroyed when the holes are closed.
    static void RemoveAt(State& s, std::size_t i) {
        std::unique_ptr<Listener>& l = s.listeners[i];
        s.index.erase(l->id);
        if (s.calling > 0) {
            l->removed = true;
        } else {
            l.reset();
        }
        ++s.holes;
        MaybeCompact(s);
    }

    // Closes the holes once they outnumber the listeners, keeping the order: amortised constant
    // per removal.
    static void MaybeCompact(State& s) {
        if (s.calling > 0 || s.holes <= s.index.size() || s.holes < 16) {
            return;
        }
        std::size_t out = 0;
        for (std::size_t i = 0; i < s.listeners.size(); ++i) {
            std::unique_ptr<Listener>& l = s.listeners[i];
            if (!l || l->removed) {
                continue;
            }
            s.index[l->id] = out;
            if (out != i) {
                s.listeners[out] = std::move(l);
            }
            ++out;
        }
        s.listeners.resize(out);
        s.holes = 0;
        for (auto it = s.byKey.begin(); it != s.byKey.end();) {
            std::vector<std::uint64_t>& ids = it->second;
            std::erase_if(ids, [&](std::uint64_t id) { return !s.index.contains(id); });
            it = ids.empty() ? s.byKey.erase(it) : std::next(it);
        }
    }

    template <class... CallArgs>
    void Run(bool once, CallArgs&... args) const {
        if (!state_) {
            return;
        }
        // Held for the whole call: a listener may destroy or move this event.
        const std::shared_ptr<State> held = state_;
        State& s = *held;
        ++s.calling;
        struct Leave {
            State& s;
            ~Leave() {
                if (--s.calling == 0) {
                    MaybeCompact(s);
                }
            }
        } leave{s};
        const std::size_t end = s.listeners.size();
        for (std::size_t i = 0; i < end; ++i) {
            Listener* l = s.listeners[i].get();
            if (!l || l->removed) {
                continue;
            }
            if (once) {
                RemoveAt(s, i);
            }
            if (l->checkLife && !l->life) {
                continue;
            }
            l->fn(args...);
        }
    }

    std::shared_ptr<State> CopyState() const {
        if (!state_ || state_->index.empty()) {
            return nullptr;
        }
        auto copy = std::make_shared<State>();
        for (const std::unique_ptr<Listener>& l : state_->listeners) {
            if (!l || l->removed) {
                continue;
            }
            auto c = std::make_unique<Listener>(*l);
            if (c->key.methodSize != 0) {
                copy->byKey[c->key].push_back(c->id);
            }
            copy->index.emplace(c->id, copy->listeners.size());
            copy->listeners.push_back(std::move(c));
        }
        return copy;
    }

    void Detach() {
        if (self_) {
            *self_ = nullptr;
        }
    }

    std::shared_ptr<State> state_;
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
    [[nodiscard]] bool connected() const { return static_cast<bool>(disconnect_); }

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
