#include "engine/core/Object.h"

namespace engine {

using detail::ObjectRegistry;
using detail::ObjectSlot;

Object::Object() {
    ObjectRegistry& r = detail::Registry();
    std::uint32_t index = r.freeHead;
    if (index != 0) {
        r.freeHead = r.slots[index].nextFree;
    } else {
        index = std::uint32_t(r.slots.size());
        r.slots.emplace_back();
    }
    ObjectSlot& s = r.slots[index];
    s.object = this;
    handle_ = {index, s.generation};
}

Object::~Object() {
    ObjectRegistry& r = detail::Registry();
    ObjectSlot& s = r.slots[handle_.index];
    s.object = nullptr;
    // Generation zero is skipped on wrap-around so that a default Handle never matches.
    if (++s.generation == 0) s.generation = 1;
    s.nextFree = r.freeHead;
    r.freeHead = handle_.index;
}

}  // namespace engine
