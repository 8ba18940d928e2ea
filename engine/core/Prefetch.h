#pragma once
// Asking the cache for memory ahead of use: a pass over a crowd asks for an object a few places
// ahead, so that the misses of objects spread over memory overlap instead of coming in turn.
// Nothing is read: a stale or null address is harmless.
#include <cstddef>
#include <cstdint>

namespace engine {

constexpr std::size_t kCacheLine = 64;

// The `lines` cache lines from `at` on, for reading (or for writing). Worked out as a number, so
// that null needs no test (a test in front of the asks lets GCC drop them all).
inline void PrefetchLines(const void* at, int lines = 2, bool forWriting = false) {
    const auto base = reinterpret_cast<std::uintptr_t>(at);
    for (int l = 0; l < lines; ++l) {
        const auto* line = reinterpret_cast<const void*>(base + std::uintptr_t(l) * kCacheLine);
        if (forWriting)
            __builtin_prefetch(line, 1);
        else
            __builtin_prefetch(line);
    }
}

}  // namespace engine
