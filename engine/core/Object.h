#pragma once
// Base of everything that lives in a scene and can be destroyed (scene objects, components).
// Each object holds a handle into the process-wide registry; a Ref resolves the handle and reads
// empty once the object is gone, so nothing kept across frames can dangle.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "engine/core/ObjectPool.h"
#include "engine/core/SlotTable.h"

namespace engine {

class Object;

namespace detail {
// One process-wide table of every live object. In the header so that resolving a handle, done
// for every weak reference read, inlines.
inline SlotTable<Object*>& Registry() {
    static SlotTable<Object*> registry;
    return registry;
}
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Kept in runs (object_pool): a component in its type's, anything else in its size's, so
    // that a pass over one type stays close in memory.
    static void* operator new(std::size_t size) { return object_pool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { object_pool::Free(block, size); }
    static void* operator new(std::size_t size, std::align_val_t align) {
        return object_pool::Allocate(size, std::size_t(align));
    }
    // A component comes from its own type's runs (see GameObject::AddComponent).
    static void* operator new(std::size_t size, object_pool::Pool& pool) {
        return object_pool::Allocate(pool, size, alignof(std::max_align_t));
    }
    static void* operator new(std::size_t size, std::align_val_t align, object_pool::Pool& pool) {
        return object_pool::Allocate(pool, size, std::size_t(align));
    }
    // Only reached when a constructor throws.
    static void operator delete(void* block, object_pool::Pool& pool) noexcept {
        object_pool::Return(pool, block, alignof(std::max_align_t));
    }
    static void operator delete(void* block, std::align_val_t align, object_pool::Pool& pool) noexcept {
        object_pool::Return(pool, block, std::size_t(align));
    }
    static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept {
        object_pool::Free(block, size, std::size_t(align));
    }

    Handle GetHandle() const { return handle_; }
    // Stable per-object number, unique for the process lifetime of the object.
    std::uint64_t GetInstanceId() const { return (std::uint64_t(handle_.generation) << 32) | handle_.index; }

    static Object* Resolve(Handle handle) {
        Object* const* slot = detail::Registry().Find(handle);
        return slot ? *slot : nullptr;
    }
    // A live object's slot holds it from construction to destruction, so the generation alone
    // answers: the check reads the registry's dense generations and nothing else.
    static bool IsAlive(Handle handle) { return detail::Registry().Contains(handle); }
    // Asks the cache for what IsAlive reads.
    static void PrefetchAlive(Handle handle) { detail::Registry().PrefetchGeneration(handle.index); }

private:
    Handle handle_;
};

}  // namespace engine
