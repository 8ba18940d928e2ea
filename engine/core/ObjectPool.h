#pragma once
// Where scene objects and components live. Each frame pass walks one kind of component (every
// mover, every animator) or every object's transform; from the general heap those lie between
// all the other blocks a store allocated, a few kilobytes apart, so a big store misses the cache
// on nearly each one. Here blocks of one size are kept together in large runs, so a pass over one
// type reads memory close to in order.
//
// Single-threaded, as scenes are. Memory goes back to the runs, not to the system.
#include <cstddef>

namespace engine::object_pool {

// `align` up to 64 is kept (a type's size is a multiple of its alignment); beyond that, or for
// large blocks, the general heap serves.
void* Allocate(std::size_t size, std::size_t align = alignof(std::max_align_t));
void Free(void* block, std::size_t size, std::size_t align = alignof(std::max_align_t)) noexcept;
// False where every block comes from the general heap (the address sanitizer's build).
bool Pooling();

}  // namespace engine::object_pool
