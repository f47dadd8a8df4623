#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

[[noreturn]] void ThrowBadIndex(long index, std::size_t size);
[[noreturn]] void ThrowMissingKey();

inline std::size_t CheckedIndex(long index, std::size_t size) {
    if (static_cast<std::size_t>(index) >= size) ThrowBadIndex(index, size);
    return static_cast<std::size_t>(index);
}

/// A vector whose index is checked: a bad one throws.
template <class T>
class List : public std::vector<T> {
    using Base = std::vector<T>;

public:
    using Base::Base;
    List() = default;
    List(Base items) : Base(std::move(items)) {}

    typename Base::reference operator[](long index) { return Base::operator[](CheckedIndex(index, this->size())); }
    typename Base::const_reference operator[](long index) const {
        return Base::operator[](CheckedIndex(index, this->size()));
    }

    int Count() const { return static_cast<int>(this->size()); }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    /// The index of the first equal item, or -1.
    int IndexOf(const T& item) const {
        const auto found = std::find(this->begin(), this->end(), item);
        return found == this->end() ? -1 : static_cast<int>(found - this->begin());
    }

    /// Removes the first equal item and says whether there was one.
    bool Remove(const T& item) {
        const int index = IndexOf(item);
        if (index >= 0) RemoveAt(index);
        return index >= 0;
    }

    void RemoveAt(long index) { this->erase(this->begin() + CheckedIndex(index, this->size())); }
    void Append(const List& more) { this->insert(this->end(), more.begin(), more.end()); }
};

/// A fixed array whose index is checked. Write `Array<int, 4> counts{};` to start from zeros.
template <class T, std::size_t N>
struct Array {
    T items[N];

    constexpr T& operator[](long index) { return items[Checked(index)]; }
    constexpr const T& operator[](long index) const { return items[Checked(index)]; }
    static constexpr int Count() { return static_cast<int>(N); }
    static constexpr std::size_t size() { return N; }
    constexpr T* data() { return items; }
    constexpr const T* data() const { return items; }
    constexpr T* begin() { return items; }
    constexpr T* end() { return items + N; }
    constexpr const T* begin() const { return items; }
    constexpr const T* end() const { return items + N; }
    constexpr void fill(const T& value) { std::fill(begin(), end(), value); }
    // Written out, since a defaulted one may not be constexpr over elements whose comparison is not.
    friend constexpr bool operator==(const Array& a, const Array& b) { return std::equal(a.begin(), a.end(), b.begin()); }

private:
    static constexpr std::size_t Checked(long index) {
        if (static_cast<std::size_t>(index) >= N) ThrowBadIndex(index, N);
        return static_cast<std::size_t>(index);
    }
};

/// A vector that keeps up to `N` items within itself, and memory of its own only for more: many short ones side by
/// side, as the looks of a frame's batches, are read one after the other without reaching elsewhere for their items.
template <class T, std::size_t N>
class SmallVector {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    T* data() { return count > N ? spilled.data() : held.data(); }
    const T* data() const { return count > N ? spilled.data() : held.data(); }
    T* begin() { return data(); }
    T* end() { return data() + count; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + count; }
    T& operator[](std::size_t index) { return data()[index]; }
    const T& operator[](std::size_t index) const { return data()[index]; }

    void push_back(const T& item) {
        if (count < N) {
            held[count++] = item;
            return;
        }
        // Past `N` all the items move out together, so that they stay side by side.
        if (count == N) spilled.assign(held.begin(), held.end());
        spilled.push_back(item);
        count++;
    }
    /// Keeps the memory of its own that it took, for when it grows again.
    void clear() {
        count = 0;
        spilled.clear();
    }

    friend bool operator==(const SmallVector& a, const SmallVector& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::size_t count = 0;
    std::array<T, N> held{};
    /// All the items, once there are more than `N`.
    std::vector<T> spilled;
};

/// A small map that is walked in the order of insertion. Lookup is linear.
template <class K, class V>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> initial) : entries(initial) {}

    V* Find(const auto& key) { return const_cast<V*>(std::as_const(*this).Find(key)); }
    const V* Find(const auto& key) const {
        for (const Entry& entry : entries)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    bool Contains(const auto& key) const { return Find(key) != nullptr; }

    /// Throws when the key is absent.
    V& At(const auto& key) { return const_cast<V&>(std::as_const(*this).At(key)); }
    const V& At(const auto& key) const {
        const V* value = Find(key);
        if (!value) ThrowMissingKey();
        return *value;
    }

    /// Appends a default value when the key is absent.
    V& operator[](const K& key) {
        V* value = Find(key);
        return value ? *value : entries.emplace_back(key, V{}).second;
    }

    bool Remove(const auto& key) {
        return std::erase_if(entries, [&](const Entry& entry) { return entry.first == key; }) > 0;
    }

    int Count() const { return static_cast<int>(entries.size()); }
    bool empty() const { return entries.empty(); }
    void clear() { entries.clear(); }
    auto begin() { return entries.begin(); }
    auto end() { return entries.end(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

private:
    std::vector<Entry> entries;
};

}  // namespace engine
