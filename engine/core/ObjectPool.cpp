#include "engine/core/ObjectPool.h"

#include <cstddef>
#include <new>

namespace engine::object_pool {
namespace {
// Under the address sanitizer every block comes from the general heap, so it still sees a
// component used after it was destroyed.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 2048;  // bigger blocks are rare: the general heap takes them
constexpr std::size_t kRunBytes = std::size_t(256) << 10;
// Runs start on a cache line; a size that is a multiple of 64 then keeps every block on one.
constexpr std::size_t kRunAlign = 64;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* next = nullptr;  // the current run's untouched part
    char* end = nullptr;
};

SizeClass& ClassOf(std::size_t size) {
    // Never destroyed: objects may still be freed while statics are torn down.
    static auto* classes = new SizeClass[kLargest / kGrain + 1];
    return classes[(size + kGrain - 1) / kGrain];
}

std::size_t Rounded(std::size_t size) { return (size + kGrain - 1) / kGrain * kGrain; }

bool Pooled(std::size_t size, std::size_t align) { return kPooled && size != 0 && size <= kLargest && align <= kRunAlign; }
}  // namespace

void* Allocate(std::size_t size, std::size_t align) {
    if (!Pooled(size, align)) return ::operator new(size, std::align_val_t(align));
    SizeClass& c = ClassOf(size);
    if (FreeBlock* block = c.free) {
        c.free = block->next;
        return block;
    }
    const std::size_t step = Rounded(size);
    if (c.next == nullptr || std::size_t(c.end - c.next) < step) {
        // The rest of the old run is too small for one block; runs are never handed back.
        c.next = static_cast<char*>(::operator new(kRunBytes, std::align_val_t(kRunAlign)));
        c.end = c.next + kRunBytes;
    }
    void* block = c.next;
    c.next += step;
    return block;
}

bool Pooling() { return kPooled; }

void Free(void* block, std::size_t size, std::size_t align) noexcept {
    if (!block) return;
    if (!Pooled(size, align)) return ::operator delete(block, std::align_val_t(align));
    SizeClass& c = ClassOf(size);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = c.free;
    c.free = b;
}

}  // namespace engine::object_pool
