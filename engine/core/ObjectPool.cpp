#include "engine/core/ObjectPool.h"

#include <cstddef>
#include <cstdint>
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
constexpr std::size_t kLargest = kLargestBlock;  // bigger blocks are rare: the general heap takes them
// A run is aligned to its own size, so a block finds its run, and the run's pool, by masking
// its address. Its first cache line holds that pool.
constexpr std::size_t kRunBytes = std::size_t(64) << 10;
constexpr std::size_t kHeader = 64;
// Runs start on 64 KB boundaries, and a cache whose way spans a multiple of that puts the same
// place in every run into the same few sets: the first blocks of a hundred types, most of them
// a lone manager visited every frame, took turns evicting each other (in a simulated 1 MB
// 16-way cache, whose way spans one run, 92% of the whole store's misses). Each new run starts
// its blocks a different number of lines in: at most 16 KB of address space, never touched.
constexpr std::size_t kColours = 256;
std::size_t runsMade = 0;

struct FreeBlock {
    FreeBlock* next;
};

std::size_t Rounded(std::size_t size) { return (size + kGrain - 1) / kGrain * kGrain; }
bool Pooled(std::size_t size, std::size_t align) { return kPooled && size != 0 && size <= kLargest && align <= kMostAlign; }
}  // namespace

class Pool {
public:
    explicit Pool(std::size_t step) : step_(step) {}
    void* Take() {
        if (FreeBlock* block = free_) {
            free_ = block->next;
            return block;
        }
        if (next_ == nullptr || std::size_t(end_ - next_) < step_) {
            // The rest of the old run is too small for one block; runs are never handed back.
            char* run = static_cast<char*>(::operator new(kRunBytes, std::align_val_t(kRunBytes)));
            *reinterpret_cast<Pool**>(run) = this;
            // 23 is prime to the colours: 256 runs in a row start on different lines.
            next_ = run + kHeader + (runsMade++ * 23 % kColours) * 64;
            end_ = run + kRunBytes;
        }
        void* block = next_;
        next_ += step_;
        return block;
    }
    void Give(void* block) {
        auto* b = static_cast<FreeBlock*>(block);
        b->next = free_;
        free_ = b;
    }

private:
    std::size_t step_;
    FreeBlock* free_ = nullptr;
    char* next_ = nullptr;  // the current run's untouched part
    char* end_ = nullptr;
};

namespace detail {
// Never destroyed: objects may still be freed while statics are torn down.
// A block's place keeps its alignment as long as the size is a multiple of it, as a type's is.
Pool& NewPool(std::size_t size) { return *new Pool(Rounded(size)); }
}  // namespace detail

namespace {
// The shared runs of one block size, for objects that are not components.
Pool& SizePool(std::size_t size) {
    static Pool** bySize = new Pool* [kLargest / kGrain + 1]();
    Pool*& pool = bySize[(size + kGrain - 1) / kGrain];
    if (!pool) pool = &detail::NewPool(size);
    return *pool;
}
}  // namespace

bool Pooling() { return kPooled; }

void* Allocate(std::size_t size, std::size_t align) {
    if (!Pooled(size, align)) return ::operator new(size, std::align_val_t(align));
    return SizePool(size).Take();
}

void* Allocate(Pool& pool, std::size_t size, std::size_t align) {
    // The same test as Free's, so a block goes back where it came from.
    if (!Pooled(size, align)) return ::operator new(size, std::align_val_t(align));
    return pool.Take();
}

void Return(Pool& pool, void* block, std::size_t align) noexcept {
    if (!kPooled) return ::operator delete(block, std::align_val_t(align));
    pool.Give(block);
}

void Free(void* block, std::size_t size, std::size_t align) noexcept {
    if (!block) return;
    if (!Pooled(size, align)) return ::operator delete(block, std::align_val_t(align));
    char* run = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t(kRunBytes - 1));
    (*reinterpret_cast<Pool**>(run))->Give(block);
}

}  // namespace engine::object_pool
