#pragma once
// Generational slots: a handle is an index plus a generation, and a slot answers only to the
// generation it holds now. Scene objects, jobs and tweens keep their slots in one of these, so
// that all three agree on what null and stale mean and one check, Find, validates every handle.
//
//   engine::SlotTable<Entry> table;
//   engine::Handle h = table.Add();   // a fresh Entry{}; h.index >= 1
//   if (Entry* e = table.Find(h)) ...  // nullptr for null, stale or out-of-range handles
//   table.Remove(h.index);             // h stops matching at once; the slot is reused later
//
// A generation is handed out by Add and retired when its occupant goes, so a matching handle
// always names the living occupant it was made for. Single game thread: no locking.
#include <cstdint>
#include <vector>

#include "engine/core/Prefetch.h"

namespace engine {

// Index zero is never handed out, so that a zero (default) handle is the null handle.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool IsNull() const { return index == 0; }
    friend bool operator==(Handle, Handle) = default;
};

template <class T>
class SlotTable {
public:
    SlotTable() : generations_(1, 1), values_(1), nextFree_(1, 0) {}

    // Reuses the slot freed last (its cache lines are warm), else grows the table.
    Handle Add() {
        std::uint32_t index = freeHead_;
        if (index != 0) {
            freeHead_ = nextFree_[index];
            values_[index] = T{};
        } else {
            index = std::uint32_t(values_.size());
            generations_.push_back(1);
            values_.emplace_back();
            nextFree_.push_back(0);
        }
        return {index, generations_[index]};
    }

    // The one validation. `index - 1` wraps index 0 past every size, so null and out-of-range
    // handles fail the same single compare. It reads only the generations, kept apart from the
    // values: a weak reference checked every frame touches four bytes, not its whole slot.
    T* Find(std::uint32_t index, std::uint32_t generation) {
        if (index - 1u >= std::uint32_t(generations_.size()) - 1u) return nullptr;
        return generations_[index] == generation ? &values_[index] : nullptr;
    }
    const T* Find(std::uint32_t index, std::uint32_t generation) const {
        return const_cast<SlotTable*>(this)->Find(index, generation);
    }
    T* Find(Handle h) { return Find(h.index, h.generation); }
    const T* Find(Handle h) const { return Find(h.index, h.generation); }
    bool Contains(Handle h) const {
        return h.index - 1u < std::uint32_t(generations_.size()) - 1u && generations_[h.index] == h.generation;
    }

    // Asks the cache for the line Contains will read, reading nothing.
    void PrefetchGeneration(std::uint32_t index) const {
        if (index < generations_.size()) PrefetchLines(generations_.data() + index, 1);
    }

    // Old handles stop matching, but the slot is not reused until Release: a pool can retire an
    // occupant while code still runs from it and free the slot between passes.
    void Retire(std::uint32_t index) {
        // Generation zero is skipped on wrap-around so that a default Handle never matches.
        if (++generations_[index] == 0) generations_[index] = 1;
    }
    void Release(std::uint32_t index) {
        nextFree_[index] = freeHead_;
        freeHead_ = index;
    }
    void Remove(std::uint32_t index) {
        Retire(index);
        Release(index);
    }

    // Raw access by index, for the owner walking its own slots (free ones included).
    T& operator[](std::uint32_t index) { return values_[index]; }
    const T& operator[](std::uint32_t index) const { return values_[index]; }
    std::uint32_t Generation(std::uint32_t index) const { return generations_[index]; }
    // Slots including the unused slot 0: walk indices 1 .. Size() - 1.
    std::uint32_t Size() const { return std::uint32_t(values_.size()); }

private:
    std::vector<std::uint32_t> generations_;
    std::vector<T> values_;
    std::vector<std::uint32_t> nextFree_;
    std::uint32_t freeHead_ = 0;
};

}  // namespace engine
