#pragma once
// Asking the cache for memory ahead of use: a pass over a crowd asks for an object a few places
// ahead, so that the misses of objects spread over memory overlap instead of coming in turn.
// Nothing is read: a stale address is harmless, and null asks for nothing.
#include <cstddef>

namespace engine {

constexpr std::size_t kCacheLine = 64;

// The `lines` cache lines from `at` on, for reading (or for writing).
inline void PrefetchLines(const void* at, int lines = 2, bool forWriting = false) {
    if (!at) return;
    const char* p = static_cast<const char*>(at);
    for (int l = 0; l < lines; ++l) {
        if (forWriting)
            __builtin_prefetch(p + l * kCacheLine, 1);
        else
            __builtin_prefetch(p + l * kCacheLine);
    }
}

}  // namespace engine
