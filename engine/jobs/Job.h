#pragma once
// Jobs: C++20 coroutines that a component starts and the frame loop resumes.
//
//   engine::Job Shelf::FillShelf(Ref<Inventory> inventory) {
//       while (inventory) {
//           ...move one goods...
//           co_await engine::WaitForSeconds{delay};
//           co_await engine::NextFrame{};
//       }
//   }
//   _fillShelfJob = StartJob(FillShelf(inventory));   // runs at once up to its first wait
//   StopJob(_fillShelfJob);                            // harmless when already over
//
// A job stops when its owner's object is deactivated or destroyed (not when only the component
// is disabled). A stopped job never resumes. Frames come from FramePool.
#include <coroutine>
#include <cstdint>
#include <utility>

#include "engine/jobs/FramePool.h"

namespace engine {

class JobScheduler;

// Something that owns jobs (a component); the scheduler links its jobs through it.
class JobOwner {
protected:
    JobOwner() = default;
    ~JobOwner() = default;

private:
    friend class JobScheduler;
    std::uint32_t firstJob_ = 0;
};

class Job {
public:
    struct promise_type {
        JobScheduler* scheduler = nullptr;
        std::uint32_t slot = 0;

        Job get_return_object() noexcept { return Job(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept { FramePool::Free(p, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Job() = default;
    Job(Job&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Job& operator=(Job&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Job() {
        if (handle_) handle_.destroy();
    }
    explicit operator bool() const { return bool(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Job(Handle h) : handle_(h) {}
    Handle handle_;
};

// What StartJob returns. Copyable; stays safe to use after the job ended (it then reads not running).
class JobHandle {
public:
    JobHandle() = default;
    bool IsRunning() const;
    void Stop() const;
    explicit operator bool() const { return IsRunning(); }

    // co_await a handle: resumes when that job finishes or is stopped.
    struct Awaiter {
        JobScheduler* scheduler;
        std::uint32_t index, generation;
        bool await_ready() const noexcept;
        void await_suspend(Job::Handle waiting) const;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return {scheduler_, index_, generation_}; }

private:
    friend class JobScheduler;
    JobHandle(JobScheduler* s, std::uint32_t index, std::uint32_t generation)
        : scheduler_(s), index_(index), generation_(generation) {}
    JobScheduler* scheduler_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// Waits in game time; resumes at the first frame, after the frame ticks, at which the time has come
// (never in the frame the wait began).
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Job::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after the frame ticks of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Job::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after the late ticks and the render of this frame.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Job::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after the next physics step (its ticks and trigger calls).
struct PhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Job::Handle h) const;
    void await_resume() const noexcept {}
};

// The frame keeps a pointer to this awaiter while the job waits; it lives in the job's frame.
struct UntilCheck {
    virtual bool Check() = 0;

protected:
    ~UntilCheck() = default;
};

// Goes on at once when the condition already holds; otherwise checks it once a frame after the
// frame ticks.
template <class Predicate>
struct WaitUntil final : UntilCheck {
    explicit WaitUntil(Predicate p) : predicate(std::move(p)) {}
    Predicate predicate;
    bool Check() override { return bool(predicate()); }
    bool await_ready() { return Check(); }
    void await_suspend(Job::Handle h);
    void await_resume() const noexcept {}
};
template <class Predicate>
WaitUntil(Predicate) -> WaitUntil<Predicate>;

void WaitUntilSuspend(Job::Handle h, UntilCheck* check);

template <class Predicate>
void WaitUntil<Predicate>::await_suspend(Job::Handle h) {
    WaitUntilSuspend(h, this);
}

}  // namespace engine
