#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t nextFree = 0;
};

// Single game thread: a plain global table is enough. Slot 0 is the null handle.
struct Registry {
    std::vector<Slot> slots = std::vector<Slot>(1);
    std::uint32_t freeHead = 0;
};

Registry& GetRegistry() {
    static Registry registry;
    return registry;
}
}  // namespace

Object::Object() {
    Registry& r = GetRegistry();
    std::uint32_t index = r.freeHead;
    if (index != 0) {
        r.freeHead = r.slots[index].nextFree;
    } else {
        index = std::uint32_t(r.slots.size());
        r.slots.emplace_back();
    }
    Slot& s = r.slots[index];
    s.object = this;
    handle_ = {index, s.generation};
}

Object::~Object() {
    Registry& r = GetRegistry();
    Slot& s = r.slots[handle_.index];
    s.object = nullptr;
    // Generation zero is skipped on wrap-around so that a default Handle never matches.
    if (++s.generation == 0) s.generation = 1;
    s.nextFree = r.freeHead;
    r.freeHead = handle_.index;
}

Object* Object::Resolve(Handle handle) {
    if (handle.index == 0) return nullptr;
    Registry& r = GetRegistry();
    if (handle.index >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[handle.index];
    return s.generation == handle.generation ? s.object : nullptr;
}

}  // namespace engine
