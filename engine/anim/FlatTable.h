#pragma once
// A table from non-zero 64-bit keys to small plain values, open addressed (linear probing,
// backward-shift erase) in one array. The tween pool looks up the newest tween per target and
// property for every tween made and every one that ends: a node-based map spent two dependent
// cache misses (bucket, node) and an allocation on each; this reads one line and allocates only
// to grow.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

template <class V>
class FlatTable {
    static_assert(std::is_trivially_copyable_v<V>);

public:
    // The value for `key` (non-zero), value-initialised when new. Good until the next insertion.
    V& FindOrAdd(std::uint64_t key) {
        if ((count_ + 1) * 2 > cells_.size()) Grow();
        std::size_t i = Home(key);
        while (cells_[i].key != 0) {
            if (cells_[i].key == key) return cells_[i].value;
            i = (i + 1) & mask_;
        }
        cells_[i].key = key;
        cells_[i].value = V{};
        ++count_;
        return cells_[i].value;
    }

    const V* Find(std::uint64_t key) const {
        if (cells_.empty()) return nullptr;
        for (std::size_t i = Home(key); cells_[i].key != 0; i = (i + 1) & mask_)
            if (cells_[i].key == key) return &cells_[i].value;
        return nullptr;
    }

    void Erase(std::uint64_t key) {
        if (cells_.empty()) return;
        std::size_t hole = Home(key);
        while (cells_[hole].key != key) {
            if (cells_[hole].key == 0) return;
            hole = (hole + 1) & mask_;
        }
        // Pull back the later cells of the run that may sit at the hole, so no lookup stops short.
        for (std::size_t j = (hole + 1) & mask_; cells_[j].key != 0; j = (j + 1) & mask_) {
            const std::size_t home = Home(cells_[j].key);
            const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
            if (stays) continue;
            cells_[hole] = cells_[j];
            hole = j;
        }
        cells_[hole] = Cell{};
        --count_;
    }

    std::size_t Size() const { return count_; }

private:
    struct Cell {
        std::uint64_t key = 0;
        V value{};
    };

    std::size_t Home(std::uint64_t key) const { return std::size_t((key * 0x9E3779B97F4A7C15ull) >> shift_) & mask_; }

    void Grow() {
        std::vector<Cell> old;
        old.swap(cells_);
        const std::size_t size = old.empty() ? 64 : 2 * old.size();
        cells_.assign(size, Cell{});
        mask_ = size - 1;
        shift_ = 64;
        for (std::size_t s = size; s > 1; s >>= 1) --shift_;
        count_ = 0;
        for (const Cell& c : old)
            if (c.key != 0) FindOrAdd(c.key) = c.value;
    }

    std::vector<Cell> cells_;
    std::size_t count_ = 0;
    std::size_t mask_ = 0;
    int shift_ = 64;
};

}  // namespace engine
