#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ranges>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/random.h"
#include "quorvel_tools/core/extensions/seeded_random.h"

namespace QuorvelTools::Core::Extensions {

template <class L>
concept IndexableList = std::ranges::random_access_range<L> && std::ranges::sized_range<L>;

/// Small operations on lists. "List" forms take a std::vector; the read-only random picks take
/// any random-access range with a size (vector, array, span).
class ListX {
public:
    ListX() = delete;

    /// The message of the error thrown for a random pick from an empty list.
    static constexpr const char* kEmptyListMessage = "Can't get a random item from an empty list !";

    /// The first or last item. Empty lists fail with the vector's own std::out_of_range.
    ///@{
    template <class T>
    [[nodiscard]] static T& FirstItem(std::vector<T>& _list) {
        return _list.at(0);
    }
    template <class T>
    [[nodiscard]] static const T& FirstItem(const std::vector<T>& _list) {
        return _list.at(0);
    }
    template <class T>
    [[nodiscard]] static T& LastItem(std::vector<T>& _list) {
        return _list.at(_list.size() - 1);
    }
    template <class T>
    [[nodiscard]] static const T& LastItem(const std::vector<T>& _list) {
        return _list.at(_list.size() - 1);
    }
    ///@}

    /// Appends `_item` unless the list already holds an equal one.
    template <class T>
    static void AddIfNotContains(std::vector<T>& _list, const T& _item) {
        if (std::find(_list.begin(), _list.end(), _item) == _list.end()) {
            _list.push_back(_item);
        }
    }
    /// Appends each of `_items` the list does not hold yet, in order (a list may be given itself).
    template <class T>
    static void AddIfNotContains(std::vector<T>& _list, const std::vector<T>& _items) {
        // Index loop: _items may be _list itself, which push_back could reallocate.
        for (std::size_t i = 0; i < _items.size(); ++i) {
            const T item = _items[i];
            AddIfNotContains(_list, item);
        }
    }

    /// Removes the first occurrence only.
    template <class T>
    static void RemoveIfContains(std::vector<T>& _list, const T& _item) {
        const auto it = std::find(_list.begin(), _list.end(), _item);
        if (it != _list.end()) {
            _list.erase(it);
        }
    }
    /// Removes the first occurrence of each of `_items` (a list given itself is emptied).
    template <class T>
    static void RemoveIfContains(std::vector<T>& _list, const std::vector<T>& _items) {
        if (&_items == &_list) {
            // Removing a list's items from itself empties it; walking it while erasing would not.
            _list.clear();
            return;
        }
        for (const T& item : _items) {
            RemoveIfContains(_list, item);
        }
    }

    /// In place, from the back, with a generator seeded from the clock.
    template <class T>
    static void Shuffle(std::vector<T>& _list) {
        Shuffle(_list, TimeSeed());
    }
    /// In place, from the back; the same seed always gives the same order.
    template <class T>
    static void Shuffle(std::vector<T>& _list, int _seed) {
        SeededRandom rng(_seed);
        ShuffleWith(_list, rng);
    }

    /// An index from the engine's global generator, in [0, size).
    template <IndexableList L>
    [[nodiscard]] static int RandomIndex(const L& _list) {
        return canopy::Random::Range(0, CheckedCount(_list));
    }
    /// The first draw of a generator seeded with _seed, in [0, size).
    template <IndexableList L>
    [[nodiscard]] static int RandomIndex(const L& _list, int _seed) {
        SeededRandom rng(_seed);
        return rng.Next(CheckedCount(_list));
    }
    /// The item at RandomIndex, from the global generator or from `_seed`.
    ///@{
    template <IndexableList L>
    [[nodiscard]] static decltype(auto) RandomItem(L& _list) {
        return std::ranges::begin(_list)[RandomIndex(_list)];
    }
    template <IndexableList L>
    [[nodiscard]] static decltype(auto) RandomItem(L& _list, int _seed) {
        return std::ranges::begin(_list)[RandomIndex(_list, _seed)];
    }
    ///@}

    /// Seeds k*n .. k*n + n - 1 give the items of one shuffled order of the list, each once; the
    /// next block of n seeds uses the next shuffle. The list itself is not changed. A negative seed
    /// fails with std::out_of_range, as an index below 0 would; it is refused up front because a
    /// negative multiple of n would otherwise land on index 0 and pass unnoticed.
    template <class T>
    [[nodiscard]] static T ShuffleRandomItem(const std::vector<T>& _list, int _seed) {
        const int n = CheckedCount(_list);
        if (_seed < 0) {
            throw std::out_of_range("ShuffleRandomItem: the seed " + std::to_string(_seed) + " is negative");
        }
        std::vector<T> copy = _list;
        Shuffle(copy, ShuffleSeed(_seed / n));
        return copy[static_cast<std::size_t>(_seed % n)];
    }

    /// The shuffle step itself, for any generator with Next(n) in [0, n).
    template <class T, class Rng>
    static void ShuffleWith(std::vector<T>& _list, Rng& rng) {
        int n = static_cast<int>(_list.size());
        while (n > 1) {
            const int k = rng.Next(n);
            --n;
            using std::swap;
            swap(_list[static_cast<std::size_t>(k)], _list[static_cast<std::size_t>(n)]);
        }
    }

private:
    template <IndexableList L>
    static int CheckedCount(const L& _list) {
        const auto count = std::ranges::size(_list);
        if (count == 0) {
            throw std::out_of_range(kEmptyListMessage);
        }
        return static_cast<int>(count);
    }

    /// The block seed goes through a 32-bit float and back (it changes only above 2^24 in
    /// magnitude); the wide cast keeps 2^31 well defined (it wraps to the lowest int).
    static int ShuffleSeed(int block) {
        const float asFloat = static_cast<float>(block);
        return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::int64_t>(asFloat)));
    }

    static int TimeSeed() {
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        return static_cast<int>(static_cast<std::uint32_t>(ticks));
    }
};

}  // namespace QuorvelTools::Core::Extensions
