#pragma once
// Async routines that wait in real time, with cancellation, resumed on the game thread between
// frames (after the frame's jobs).
//
//   engine::Async Mover::WaitBeforePlace(engine::Ref<Item> item, engine::CancellationToken token) {
//       co_await scene.Async().Delay(duration, token, item.GetHandle());
//       item->Place();   // never reached when cancelled or when the item is gone
//   }
//
// An Async starts at once and runs up to its first wait. A wait of zero seconds goes on at once.
// A cancelled wait throws OperationCanceledError, which ends the routine quietly. When the
// owner handle given to Delay is dead at the due time, the routine is dropped without resuming.
#include <coroutine>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/jobs/Cancellation.h"
#include "engine/jobs/FramePool.h"

namespace engine {

class Async {
public:
    struct promise_type {
        Async get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept { FramePool::Free(p, size); }
    };
};

class AsyncScheduler {
public:
    struct DelayAwaiter {
        AsyncScheduler* scheduler;
        double seconds;
        CancellationToken token;
        Handle owner;
        bool cancelled = false;

        bool await_ready() noexcept;
        void await_suspend(std::coroutine_handle<> h);
        void await_resume() const;
    };

    AsyncScheduler() = default;
    ~AsyncScheduler();
    AsyncScheduler(const AsyncScheduler&) = delete;
    AsyncScheduler& operator=(const AsyncScheduler&) = delete;

    // Real-time wait; `owner` (optional) guards the continuation.
    DelayAwaiter Delay(float seconds, CancellationToken token = {}, Handle owner = {}) {
        return DelayAwaiter{this, double(seconds), std::move(token), owner};
    }

    // The real time new waits count from; the loop sets it at the start of every frame.
    void SetNow(double now) { now_ = now; }
    // Resumes the waits that are due at real time `now` and the ones cancelled since last time.
    void Pump(double now);
    std::size_t PendingCount() const { return entries_.size(); }

private:
    struct Entry {
        double due;
        std::uint64_t sequence;
        std::coroutine_handle<> handle;
        DelayAwaiter* awaiter;
    };
    void Add(std::coroutine_handle<> h, DelayAwaiter* awaiter);
    void ResumeEntry(const Entry& e);

    std::vector<Entry> entries_;  // min-heap on (due, sequence)
    std::vector<Entry> drain_;
    std::uint64_t sequence_ = 0;
    std::uint64_t seenEpoch_ = 0;
    double now_ = 0;
};

}  // namespace engine
