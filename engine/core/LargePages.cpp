#include "engine/core/LargePages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define ENGINE_LARGE_PAGES 1
#endif

namespace engine {

#ifdef ENGINE_LARGE_PAGES
namespace {
bool enabled = false;
std::uintptr_t heapStart = 0, advisedEnd = 0;

void AdviseUpTo(std::uintptr_t end) {
    // The advice holds per mapping, from the page where the last stretch ended; only whole
    // 2 MB stretches inside it get a large page.
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (advisedEnd ? advisedEnd : heapStart) & ~(page - 1);
    if (end > from) madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
    advisedEnd = end;
}
}  // namespace

void UseLargePages() {
    if (enabled) return;
    enabled = true;
    // The heap grows in large steps and is not handed back in small ones: each step would be a
    // new stretch of address space that has not been asked for large pages. Blocks the
    // allocator would map on their own (big vectors, the navigation mesh) come from the heap.
    // Address space only: a page is backed when first written.
    mallopt(M_TOP_PAD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    heapStart = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Takes the first step now, so that what the scene builds lands in advised pages. Through
    // a volatile pointer: a compiler may drop a block that is freed unused.
    void* volatile first = std::malloc(std::size_t(1) << 20);
    std::free(first);
    KeepLargePages();
}

void KeepLargePages() {
    if (!enabled) return;
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (end != advisedEnd) AdviseUpTo(end);
}
#else
void UseLargePages() {}
void KeepLargePages() {}
#endif

}  // namespace engine
