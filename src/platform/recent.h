#pragma once
// recent<K, V>: the last few values kept by key; the least recently used goes first when the
// capacity is reached. For small caches of costly results (a linear search of a few entries).
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace qv::rt {

template <class K, class V>
class recent {
public:
    explicit recent(std::size_t capacity) : capacity_(capacity) {}

    // The value kept for key, now the most recently used; nullptr when none. The pointer holds
    // until the next find or keep.
    V* find(const K& key)
    {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (it->first == key) {
                std::rotate(it, it + 1, items_.end());
                return &items_.back().second;
            }
        return nullptr;
    }

    // Keeps value under key (not kept yet), dropping the least recently used at capacity.
    V& keep(K key, V value)
    {
        if (items_.size() >= capacity_)
            items_.erase(items_.begin());
        items_.emplace_back(std::move(key), std::move(value));
        return items_.back().second;
    }

private:
    std::size_t capacity_;
    std::vector<std::pair<K, V>> items_;  // the most recently used last
};

}  // namespace qv::rt
