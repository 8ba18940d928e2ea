#pragma once
// Size-class free lists for coroutine frames. The game starts jobs every frame, so after warm-up
// neither a start nor a resume touches the heap. Single game thread: no locking.
#include <cstddef>
#include <cstdint>

namespace engine {

class FramePool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size) noexcept;

    // Blocks taken from the heap so far (a chunk holds many frames); tests watch it stay flat.
    static std::uint64_t ChunkAllocations();
    static std::size_t LiveFrames();
};

}  // namespace engine
