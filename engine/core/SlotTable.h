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
    SlotTable() : slots_(1) {}

    // Reuses the slot freed last (its cache lines are warm), else grows the table.
    Handle Add() {
        std::uint32_t index = freeHead_;
        if (index != 0) {
            freeHead_ = slots_[index].nextFree;
        } else {
            index = std::uint32_t(slots_.size());
            slots_.emplace_back();
        }
        Slot& s = slots_[index];
        s.value = T{};
        return {index, s.generation};
    }

    // The one validation. `index - 1` wraps index 0 past every size, so null and out-of-range
    // handles fail the same single compare.
    T* Find(std::uint32_t index, std::uint32_t generation) {
        if (index - 1u >= std::uint32_t(slots_.size()) - 1u) return nullptr;
        Slot& s = slots_[index];
        return s.generation == generation ? &s.value : nullptr;
    }
    const T* Find(std::uint32_t index, std::uint32_t generation) const {
        return const_cast<SlotTable*>(this)->Find(index, generation);
    }
    T* Find(Handle h) { return Find(h.index, h.generation); }
    const T* Find(Handle h) const { return Find(h.index, h.generation); }

    // Old handles stop matching, but the slot is not reused until Release: a pool can retire an
    // occupant while code still runs from it and free the slot between passes.
    void Retire(std::uint32_t index) {
        // Generation zero is skipped on wrap-around so that a default Handle never matches.
        if (++slots_[index].generation == 0) slots_[index].generation = 1;
    }
    void Release(std::uint32_t index) {
        slots_[index].nextFree = freeHead_;
        freeHead_ = index;
    }
    void Remove(std::uint32_t index) {
        Retire(index);
        Release(index);
    }

    // Raw access by index, for the owner walking its own slots (free ones included).
    T& operator[](std::uint32_t index) { return slots_[index].value; }
    const T& operator[](std::uint32_t index) const { return slots_[index].value; }
    std::uint32_t Generation(std::uint32_t index) const { return slots_[index].generation; }
    // Slots including the unused slot 0: walk indices 1 .. Size() - 1.
    std::uint32_t Size() const { return std::uint32_t(slots_.size()); }

private:
    struct Slot {
        std::uint32_t generation = 1;
        std::uint32_t nextFree = 0;
        T value{};
    };
    std::vector<Slot> slots_;
    std::uint32_t freeHead_ = 0;
};

}  // namespace engine
