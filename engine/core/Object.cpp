/*
 * Ties a registry slot to an object's lifetime: the constructor claims and fills it, the
 * destructor empties and releases it.
 */
#include "engine/core/Object.h"

namespace engine {

Object::Object() {
    SlotTable<Object*>& registry = detail::Registry();
    handle_ = registry.Add();
    registry[handle_.index] = this;
}

Object::~Object() {
    SlotTable<Object*>& registry = detail::Registry();
    registry[handle_.index] = nullptr;
    registry.Remove(handle_.index);
}

}  // namespace engine
