#pragma once
// Where scene objects and components live. Each frame pass walks one kind of component (every
// mover, every animator) or every object's transform; from the general heap those lie between
// all the other blocks a store allocated, a few kilobytes apart, so a big store misses the cache
// on nearly each one. Here each component type has runs of its own, and other objects share
// runs by block size, so a pass over one type reads memory close to in order.
//
// Single-threaded, as scenes are. Memory goes back to the runs, not to the system.
#include <cstddef>

namespace engine::object_pool {

// One type's blocks, or one block size's; made on first use and never destroyed.
class Pool;
template <class T>
Pool& TypePool();

// `align` up to 64 is kept (a type's size is a multiple of its alignment); beyond that, or for
// large blocks, the general heap serves.
void* Allocate(std::size_t size, std::size_t align = alignof(std::max_align_t));
void* Allocate(Pool& pool, std::size_t size, std::size_t align);
// Finds the block's pool itself: a block may come from any of them.
void Free(void* block, std::size_t size, std::size_t align = alignof(std::max_align_t)) noexcept;
// A block of `pool` given back before it was ever an object (its constructor threw).
void Return(Pool& pool, void* block, std::size_t align) noexcept;
// False where every block comes from the general heap (the address sanitizer's build).
bool Pooling();

// Types that fit the runs; bigger or more aligned ones come from the general heap.
constexpr std::size_t kLargestBlock = 2048;
constexpr std::size_t kMostAlign = 64;
template <class T>
constexpr bool kFitsRuns = sizeof(T) <= kLargestBlock && alignof(T) <= kMostAlign;

namespace detail {
Pool& NewPool(std::size_t size);
}

template <class T>
Pool& TypePool() {
    static Pool& pool = detail::NewPool(sizeof(T));
    return pool;
}

}  // namespace engine::object_pool
