/*
 * Keeps suspended coroutines in a heap ordered by due time and resumes them from Pump. A wait that
 * cannot finish at once passes from await_ready through await_suspend to Add; Pump later hands its
 * entry to ResumeEntry, and await_resume turns a cancellation into an exception. Entries point at
 * awaiters that live inside the coroutine frames, so an awaiter may be read only before its frame
 * is resumed or destroyed.
 */
#include "engine/jobs/AsyncScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void Async::promise_type::unhandled_exception() noexcept {
    try {
        // Rethrows the exception in flight so that the handlers can sort it by type.
        throw;
    } catch (const OperationCanceledError&) {
        // A cancelled wait ends its routine; nothing to report.
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in async routine: ") + e.what());
    } catch (...) {
        Log::Error("Exception in async routine: unknown error");
    }
}

namespace {
// The std heap functions put the largest element in front, so ordering by "later" puts the
// earliest there: of dues 5.0 and 2.0, 2.0 leads. Equal dues go by sequence, first come first.
bool Later(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.sequence > b.sequence; }
}  // namespace

bool AsyncScheduler::DelayAwaiter::await_ready() noexcept {
    // Tested before the duration, so a zero-second wait on a cancelled token still throws.
    if (token.IsCancellationRequested()) {
        cancelled = true;
        return true;
    }
    return seconds <= 0;
}

void AsyncScheduler::DelayAwaiter::await_suspend(std::coroutine_handle<> h) { scheduler->Add(h, this); }

void AsyncScheduler::DelayAwaiter::await_resume() const {
    if (cancelled) throw OperationCanceledError();
}

AsyncScheduler::~AsyncScheduler() {
    // Routines still waiting never run again; their frames are freed.
    for (Entry& e : entries_) e.handle.destroy();
}

void AsyncScheduler::Add(std::coroutine_handle<> h, DelayAwaiter* awaiter) {
    entries_.push_back({now_ + awaiter->seconds, ++sequence_, h, awaiter});
    std::push_heap(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return Later(a, b); });
}

void AsyncScheduler::ResumeEntry(const Entry& e) {
    if (!e.awaiter->owner.IsNull() && !Object::IsAlive(e.awaiter->owner)) {
        e.handle.destroy();
        return;
    }
    e.handle.resume();
}

void AsyncScheduler::Pump(double now) {
    now_ = now;
    const auto later = [](const Entry& a, const Entry& b) { return Later(a, b); };
    if (seenEpoch_ != CancellationToken::Epoch()) {
        seenEpoch_ = CancellationToken::Epoch();
        drain_.clear();
        std::erase_if(entries_, [&](const Entry& e) {
            if (!e.awaiter->token.IsCancellationRequested()) return false;
            e.awaiter->cancelled = true;
            drain_.push_back(e);
            return true;
        });
        // Erasing breaks the heap order, and the routines resumed below may push new waits, so the
        // heap is rebuilt first.
        std::make_heap(entries_.begin(), entries_.end(), later);
        std::sort(drain_.begin(), drain_.end(), [](const Entry& a, const Entry& b) { return a.sequence < b.sequence; });
        for (const Entry& e : drain_) ResumeEntry(e);
        drain_.clear();
    }
    // Waits added by the continuations below start from `now` and wait for a later pump.
    const std::uint64_t last = sequence_;
    while (!entries_.empty() && entries_.front().due <= now + kTimeEpsilon && entries_.front().sequence <= last) {
        std::pop_heap(entries_.begin(), entries_.end(), later);
        // Copied out and popped before resuming, because the continuation may add waits and
        // reallocate entries_.
        const Entry e = entries_.back();
        entries_.pop_back();
        ResumeEntry(e);
    }
}

}  // namespace engine
