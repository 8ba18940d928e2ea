/*
 * Serves small coroutine frames from one free list per size class and passes other sizes to the
 * heap. An empty list is refilled by cutting up a 64 KiB chunk; freed blocks return to their list,
 * and chunks are kept until the pools are destroyed. Free finds the list from the size alone, so
 * it must be given the size that Allocate got.
 */
#include "engine/jobs/FramePool.h"

#include <cstdlib>
#include <new>
#include <vector>

namespace engine {
namespace {
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled
constexpr std::size_t kChunkBytes = 64 * 1024;

// Written into the first bytes of a free block, so the lists need no memory of their own.
struct FreeNode {
    FreeNode* next;
};

struct Pools {
    FreeNode* heads[kClasses] = {};
    std::vector<void*> chunks;
    std::uint64_t chunkAllocations = 0;
    std::size_t live = 0;

    ~Pools() {
        for (void* c : chunks) std::free(c);
    }

    // For class 2 the blocks are 192 bytes and 65536 / 192 gives 341 of them.
    void Refill(std::size_t cls) {
        const std::size_t blockSize = (cls + 1) * kGranule;
        const std::size_t count = kChunkBytes / blockSize;
        auto* chunk = static_cast<unsigned char*>(std::malloc(blockSize * count));
        if (!chunk) throw std::bad_alloc();
        chunks.push_back(chunk);
        ++chunkAllocations;
        // Pushes from the last block down, so the list hands them out in rising address order.
        for (std::size_t i = count; i-- > 0;) {
            auto* node = reinterpret_cast<FreeNode*>(chunk + i * blockSize);
            node->next = heads[cls];
            heads[cls] = node;
        }
    }
};

Pools& GetPools() {
    static Pools pools;
    return pools;
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every frame comes from the heap, so a use after a job ended is caught.
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif

void* FramePool::Allocate(std::size_t size) {
    Pools& p = GetPools();
    ++p.live;
    if (!kPooling) return ::operator new(size);
    // Rounds up to whole granules: 1 to 64 bytes give class 0, 65 gives 1, 2048 gives 31, and 2049
    // gives 32, which goes to the heap.
    const std::size_t cls = (size + kGranule - 1) / kGranule - 1;
    if (size == 0 || cls >= kClasses) return ::operator new(size);
    if (!p.heads[cls]) p.Refill(cls);
    FreeNode* n = p.heads[cls];
    p.heads[cls] = n->next;
    return n;
}

void FramePool::Free(void* ptr, std::size_t size) noexcept {
    if (!ptr) return;
    Pools& p = GetPools();
    --p.live;
    if (!kPooling) return ::operator delete(ptr);
    const std::size_t cls = (size + kGranule - 1) / kGranule - 1;
    if (size == 0 || cls >= kClasses) return ::operator delete(ptr);
    auto* n = static_cast<FreeNode*>(ptr);
    n->next = p.heads[cls];
    p.heads[cls] = n;
}

std::uint64_t FramePool::ChunkAllocations() { return GetPools().chunkAllocations; }
std::size_t FramePool::LiveFrames() { return GetPools().live; }

}  // namespace engine
