/*
 * Runs jobs from slots and resumes them at fixed points of the frame loop. Start links a job to
 * its owner and runs it to its first wait; the awaiter then files an entry with slot, generation
 * and frame in the list for that kind of wait. The Resume... loop points drain those lists, skip
 * entries whose generation no longer matches, and pass the rest to Resume. Jobs end through
 * Finish, which also wakes the jobs awaiting them. Index 0 means "none" in the links between
 * slots.
 */
#include "engine/jobs/JobScheduler.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void Job::promise_type::unhandled_exception() noexcept {
    // Ends only this job; the frame goes on.
    try {
        // Rethrown to reach its message. The coroutine then goes to its final suspend, so Resume
        // sees it as done and its waiters go on as after a normal end.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in job: ") + e.what());
    } catch (...) {
        Log::Error("Exception in job: unknown error");
    }
}

namespace {
bool TimedLater(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
}
// For the far heap, whose front is the earliest.
constexpr auto kTimedLater = [](const auto& a, const auto& b) { return TimedLater(a, b); };
// Valid once Start has filled in the promise; the initial suspend keeps the job's body from
// running before that.
JobScheduler& SchedulerOf(Job::Handle h) { return *h.promise().scheduler; }
}  // namespace

// Awaiters -------------------------------------------------------------------------------------

void WaitForSeconds::await_suspend(Job::Handle h) const { SchedulerOf(h).WaitSeconds(h.promise().slot, seconds); }
void NextFrame::await_suspend(Job::Handle h) const { SchedulerOf(h).WaitNextFrame(h.promise().slot); }
void EndOfFrame::await_suspend(Job::Handle h) const { SchedulerOf(h).WaitEndOfFrame(h.promise().slot); }
void PhysicsStep::await_suspend(Job::Handle h) const { SchedulerOf(h).WaitPhysics(h.promise().slot); }
void WaitUntilSuspend(Job::Handle h, UntilCheck* check) { SchedulerOf(h).WaitUntil(h.promise().slot, check); }

bool JobHandle::IsRunning() const { return scheduler_ && scheduler_->IsRunning(*this); }
void JobHandle::Stop() const {
    if (scheduler_) scheduler_->Stop(*this);
}
// An empty handle or a job already over counts as ready, so the awaiting job does not suspend.
bool JobHandle::Awaiter::await_ready() const noexcept { return !scheduler || !scheduler->IsRunning(index, generation); }
void JobHandle::Awaiter::await_suspend(Job::Handle waiting) const {
    // WaitJob also refuses a target that is gone and a job awaiting itself, which would otherwise
    // never wake.
    JobScheduler& s = SchedulerOf(waiting);
    // Awaiting a job of another scheduler is not supported: go on at the next frame instead.
    if (&s != scheduler || !s.WaitJob(waiting.promise().slot, index, generation))
        s.WaitNextFrame(waiting.promise().slot);
}

// Scheduler ------------------------------------------------------------------------------------

JobScheduler::JobScheduler(const Time& time) : time_(time) {}

JobScheduler::~JobScheduler() { StopAll(); }

std::int64_t JobScheduler::Frame() const { return time_.FrameCount(); }

// The scheduler is compared first because index and generation have meaning only within one
// scheduler's slots.
bool JobScheduler::IsRunning(const JobHandle& h) const { return h.scheduler_ == this && slots_.Find(h.index_, h.generation_); }
bool JobScheduler::IsRunning(std::uint32_t index, std::uint32_t generation) const { return slots_.Find(index, generation); }

JobScheduler::Entry JobScheduler::MakeEntry(std::uint32_t slot) const {
    return {slot, slots_.Generation(slot), Frame()};
}

// Takes the coroutine frame over from `job`; from here Finish destroys it. An empty job gives a
// handle that reads not running.
JobHandle JobScheduler::Start(Job job, JobOwner* owner, bool survivesDeactivation) {
    Job::Handle h = job.Release();
    if (!h) return {};
    const Handle id = slots_.Add();
    const std::uint32_t index = id.index;
    Slot& s = slots_[index];
    s.handle = h;
    s.owner = owner;
    s.inUse = true;
    s.running = false;
    s.stopRequested = false;
    s.survivesDeactivation = survivesDeactivation;
    s.firstWaiter = s.nextWaiter = s.awaiting = 0;
    h.promise().scheduler = this;
    h.promise().slot = index;
    ++running_;
    LinkOwner(index);
    // Built before the first run: the job may finish inside Resume, and this handle must keep the
    // generation it started with. `s` must not be used after Resume either, since slots_ may have
    // grown.
    const JobHandle handle(this, index, id.generation);
    Resume(index);
    return handle;
}

// Puts the job at the front of its owner's doubly linked list. If an owner starts slot 3 and then
// slot 5, firstJob_ is 5, 5's ownerNext is 3 and 3's ownerPrev is 5.
void JobScheduler::LinkOwner(std::uint32_t index) {
    Slot& s = slots_[index];
    s.ownerPrev = s.ownerNext = 0;
    if (!s.owner) return;
    s.ownerNext = s.owner->firstJob_;
    if (s.ownerNext) slots_[s.ownerNext].ownerPrev = index;
    s.owner->firstJob_ = index;
}

void JobScheduler::UnlinkOwner(std::uint32_t index) {
    Slot& s = slots_[index];
    if (!s.owner) return;
    // No previous job means this one is the head, so the owner's own link has to move.
    if (s.ownerPrev)
        slots_[s.ownerPrev].ownerNext = s.ownerNext;
    else
        s.owner->firstJob_ = s.ownerNext;
    if (s.ownerNext) slots_[s.ownerNext].ownerPrev = s.ownerPrev;
    s.ownerPrev = s.ownerNext = 0;
    s.owner = nullptr;
}

void JobScheduler::UnlinkWaiter(std::uint32_t index) {
    Slot& s = slots_[index];
    if (!s.awaiting) return;
    Slot& target = slots_[s.awaiting];
    // Walks the links rather than the slots, so removing the first waiter and removing a later one
    // are the same write.
    for (std::uint32_t* link = &target.firstWaiter; *link; link = &slots_[*link].nextWaiter) {
        if (*link == index) {
            *link = s.nextWaiter;
            break;
        }
    }
    s.awaiting = s.nextWaiter = 0;
}

// The job must be suspended and not already running. While `running` is set, Stop only leaves a
// request, so the slot cannot be freed under the call.
void JobScheduler::Resume(std::uint32_t index) {
    Job::Handle h = slots_[index].handle;
    slots_[index].running = true;
    h.resume();  // may start, stop or finish other jobs and grow slots_
    // Looked up again because a reference from before the resume could point into storage that has
    // since moved.
    Slot& s = slots_[index];
    s.running = false;
    // A stopped job is destroyed at the wait it just reached. The entry it filed there stays in
    // its list and is skipped later by the generation check.
    if (h.done() || s.stopRequested) Finish(index, h.done());
}

// Unlinks the job while its slot is still valid, then removes the slot, and only then destroys the
// frame. Destructors of the job's locals may call into the scheduler, so the bookkeeping has to be
// complete by then.
void JobScheduler::Finish(std::uint32_t index, bool completed) {
    Slot& s = slots_[index];
    Job::Handle h = s.handle;
    UnlinkOwner(index);
    UnlinkWaiter(index);
    // The waiter list is taken out first, as the slot is given up before the waiters go on.
    std::uint32_t waiter = s.firstWaiter;
    s.firstWaiter = 0;
    s.handle = {};
    s.inUse = false;
    slots_.Remove(index);
    --running_;
    h.destroy();
    // Jobs that awaited this one go on: at once when it completed, at the next frame's job point
    // when it was stopped (a Stop call should not run other jobs' code from inside it).
    while (waiter) {
        // Read before the waiter goes on, because running it may file it under another job or end
        // it.
        const std::uint32_t next = slots_[waiter].nextWaiter;
        slots_[waiter].awaiting = slots_[waiter].nextWaiter = 0;
        // INT64_MIN passes the `e.frame < frame` test in ResumeFrame. A waiter released during
        // frame 7's ticks therefore goes on in frame 7 instead of being put off to frame 8.
        if (completed)
            Resume(waiter);
        else
            nextFrame_.push_back({waiter, slots_.Generation(waiter), INT64_MIN});
        waiter = next;
    }
}

void JobScheduler::Stop(const JobHandle& h) {
    if (h.scheduler_ != this) return;
    Slot* s = slots_.Find(h.index_, h.generation_);
    if (!s) return;
    // A job also counts as running while it starts another one, since its own code is still on the
    // stack.
    if (s->running) {
        s->stopRequested = true;  // it is on the stack; ends at its next wait
        return;
    }
    Finish(h.index_, false);
}

void JobScheduler::StopAllOf(JobOwner* owner, bool includeSurvivors) {
    if (!owner) return;
    std::uint32_t index = owner->firstJob_;
    while (index) {
        // Read before Stop, because finishing the job clears its ownerNext.
        const std::uint32_t next = slots_[index].ownerNext;
        Slot& s = slots_[index];
        if (includeSurvivors || !s.survivesDeactivation) Stop(JobHandle(this, index, slots_.Generation(index)));
        index = next;
    }
}

void JobScheduler::StopSurvivorsOf(JobOwner* owner) {
    if (!owner) return;
    std::uint32_t index = owner->firstJob_;
    while (index) {
        const std::uint32_t next = slots_[index].ownerNext;
        if (slots_[index].survivesDeactivation) Stop(JobHandle(this, index, slots_.Generation(index)));
        index = next;
    }
}

void JobScheduler::StopAll() {
    // Starts at 1 because index 0 stands for "none".
    for (std::uint32_t i = 1; i < slots_.Size(); ++i) {
        Slot& s = slots_[i];
        if (!s.inUse) continue;
        if (s.running)
            s.stopRequested = true;
        else
            Finish(i, false);
    }
}

// Waits ----------------------------------------------------------------------------------------

void JobScheduler::WaitSeconds(std::uint32_t slot, float seconds) {
    // Summed in double, so a short delay still counts after a long run. A negative delay is
    // already due but still waits for a later frame.
    double due = time_.TimeSinceStartPrecise() + double(seconds);
    // An infinite due time goes to the far heap, behind all finite ones.
    if (std::isnan(due)) due = std::numeric_limits<double>::infinity();  // never, rather than stopping every later wait
    AddTimed({due, ++sequence_, slot, slots_.Generation(slot), Frame()});
}

// Files a wait by time slice. The ring covers kRingBuckets slices from firstBucket_ on, and later
// waits go to the far heap. At 64 buckets per second, for example, a due time of 1.5 would fall in
// bucket 96.
void JobScheduler::AddTimed(const TimedEntry& e) {
    const double bucket = std::floor(e.due * kBucketsPerSecond);
    // Compared as double because an infinite or huge due time does not fit an int64.
    if (bucket < double(firstBucket_ + kRingBuckets)) {
        // A wait due before the first bucket (it was deferred, or made in a physics step behind
        // the frame's time) joins the first, which the next frame takes.
        const std::int64_t k = bucket > double(firstBucket_) ? std::int64_t(bucket) : firstBucket_;
        // The mask wraps the bucket number and needs kRingBuckets to be a power of two: with 256
        // buckets, number 300 would use place 44.
        ring_[std::size_t(k & (kRingBuckets - 1))].push_back(e);
        return;
    }
    far_.push_back(e);
    std::push_heap(far_.begin(), far_.end(), kTimedLater);
}
void JobScheduler::WaitNextFrame(std::uint32_t slot) { nextFrame_.push_back(MakeEntry(slot)); }
void JobScheduler::WaitEndOfFrame(std::uint32_t slot) { endOfFrame_.push_back(MakeEntry(slot)); }
void JobScheduler::WaitPhysics(std::uint32_t slot) { physics_.push_back(MakeEntry(slot)); }
void JobScheduler::WaitUntil(std::uint32_t slot, UntilCheck* check) {
    until_.push_back({slot, slots_.Generation(slot), Frame(), check});
}
bool JobScheduler::WaitJob(std::uint32_t slot, std::uint32_t index, std::uint32_t generation) {
    Slot* target = slots_.Find(index, generation);
    if (!target || index == slot) return false;
    Slot& s = slots_[slot];
    s.awaiting = index;
    // Added at the front, so the job that began waiting last is resumed first.
    s.nextWaiter = target->firstWaiter;
    target->firstWaiter = slot;
    return true;
}

// Loop points ----------------------------------------------------------------------------------

void JobScheduler::ResumePhysicsStep() {
    // Swapped out so that waits filed by the resumed jobs go into the other list and wait for the
    // next step, and the list being walked does not change.
    physicsDrain_.swap(physics_);
    for (const Entry& e : physicsDrain_)
        if (slots_.Find(e.slot, e.generation)) Resume(e.slot);
    physicsDrain_.clear();
}

// Resumes next-frame waits first, then timed ones in due order, then conditions. An entry made in
// the current frame is put back, so a job passes no more than one such wait per frame.
void JobScheduler::ResumeFrame() {
    const std::int64_t frame = Frame();

    nextFrameDrain_.swap(nextFrame_);
    for (std::size_t k = 0; k < nextFrameDrain_.size(); ++k) {
        // Ask for a job's frame a few places ahead while this one runs, so that the misses on
        // frames spread over memory overlap.
        if (k + 4 < nextFrameDrain_.size()) __builtin_prefetch(slots_[nextFrameDrain_[k + 4].slot].handle.address());
        const Entry& e = nextFrameDrain_[k];
        if (!slots_.Find(e.slot, e.generation)) continue;
        if (e.frame < frame)
            Resume(e.slot);
        else
            nextFrame_.push_back(e);  // waited during this frame's ticks: next frame
    }
    nextFrameDrain_.clear();

    const double now = time_.TimeSinceStartPrecise() + kTimeEpsilon;
    // Everything due: the buckets before now's whole, now's own for what is due in it, and the
    // far heap's front. Waits made while these resume are due later or wait for the next frame.
    const std::int64_t nowBucket = std::max(firstBucket_, std::int64_t(std::floor(now * kBucketsPerSecond)));
    timedDrain_.clear();
    // The second bound stops after one lap of the ring. After a long stall, nowBucket can lie more
    // than kRingBuckets ahead, and further steps would visit the same places again.
    for (std::int64_t k = firstBucket_; k <= nowBucket && k < firstBucket_ + kRingBuckets; ++k) {
        std::vector<TimedEntry>& bucket = ring_[std::size_t(k & (kRingBuckets - 1))];
        // A bucket before now's lies wholly in the past, so it is taken without looking at single
        // due times.
        if (k < nowBucket) {
            timedDrain_.insert(timedDrain_.end(), bucket.begin(), bucket.end());
            bucket.clear();
            continue;
        }
        // Closes the gaps in place: with dues 1, 3, 2 and now at 2, the 3 moves to place 0 and the
        // bucket shrinks to one entry.
        std::size_t kept = 0;
        for (const TimedEntry& e : bucket) {
            if (e.due <= now)
                timedDrain_.push_back(e);
            else
                bucket[kept++] = e;
        }
        bucket.resize(kept);
    }
    // Catches waits that came due before ever being moved into the ring, as after a stall longer
    // than the ring.
    while (!far_.empty() && far_.front().due <= now) {
        std::pop_heap(far_.begin(), far_.end(), kTimedLater);
        timedDrain_.push_back(far_.back());
        far_.pop_back();
    }
    // Moved only after the old buckets are drained, as AddTimed places entries relative to it.
    firstBucket_ = nowBucket;
    // Moves far waits that the ring now covers. This is the same test AddTimed makes, so they land
    // in the ring and the loop ends.
    while (!far_.empty() && std::floor(far_.front().due * kBucketsPerSecond) < double(firstBucket_ + kRingBuckets)) {
        std::pop_heap(far_.begin(), far_.end(), kTimedLater);
        const TimedEntry e = far_.back();
        far_.pop_back();
        AddTimed(e);
    }
    // Buckets are unsorted inside. The swapped arguments give earliest first, ties by sequence:
    // (2.0, 7), (1.5, 9), (2.0, 4) resume as 9, 4, 7.
    std::sort(timedDrain_.begin(), timedDrain_.end(), [](const TimedEntry& a, const TimedEntry& b) { return TimedLater(b, a); });
    for (const TimedEntry& e : timedDrain_) {
        // Checked for each entry as its turn comes, since a job resumed earlier in this loop may
        // have stopped this one.
        if (!slots_.Find(e.slot, e.generation)) continue;
        if (e.frame < frame)
            Resume(e.slot);
        else
            AddTimed(e);  // waited during this frame's ticks: next frame
    }
    timedDrain_.clear();

    untilDrain_.swap(until_);
    for (const UntilEntry& e : untilDrain_) {
        if (!slots_.Find(e.slot, e.generation)) continue;
        bool ready = false;
        // The check pointer leads into the job's frame, so it is used only after Find has shown
        // the job to be alive.
        if (e.frame < frame) {
            // The predicate runs here outside its coroutine, so what it throws does not reach the
            // job's unhandled_exception.
            try {
                ready = e.check->Check();
            } catch (const std::exception& ex) {
                Log::Error(std::string("Exception in job: ") + ex.what());
                Stop(JobHandle(this, e.slot, e.generation));
                continue;
            }
        }
        // A condition that does not hold yet is filed again with its old frame number, so the next
        // frame asks it again.
        if (ready)
            Resume(e.slot);
        else
            until_.push_back(e);
    }
    untilDrain_.clear();
}

void JobScheduler::ResumeEndOfFrame() {
    // There is no frame test here: a wait begun in this frame's ticks is meant to end with this
    // frame. Waits filed while draining go to the other list and resume at the next call.
    endOfFrameDrain_.swap(endOfFrame_);
    for (const Entry& e : endOfFrameDrain_)
        if (slots_.Find(e.slot, e.generation)) Resume(e.slot);
    endOfFrameDrain_.clear();
}

}  // namespace engine
