#pragma once
// Owns the running jobs of one scene and resumes them at the loop's job points.
// Handles are index plus generation in a SlotTable; a stale handle is refused there, in Find.
#include <cstdint>
#include <vector>

#include "engine/core/SlotTable.h"
#include "engine/jobs/Job.h"

namespace engine {

class Time;

class JobScheduler {
public:
    explicit JobScheduler(const Time& time);
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // Runs the job at once up to its first wait. The owner's jobs can be stopped together.
    // A job that survives deactivation stops only with StopAllOf(owner, true) (repeating calls).
    JobHandle Start(Job job, JobOwner* owner, bool survivesDeactivation = false);
    void Stop(const JobHandle& handle);
    bool IsRunning(const JobHandle& handle) const;
    void StopAllOf(JobOwner* owner, bool includeSurvivors);
    void StopSurvivorsOf(JobOwner* owner);
    void StopAll();

    // Loop entry points, in frame order.
    void ResumePhysicsStep();
    void ResumeFrame();
    void ResumeEndOfFrame();

    std::size_t RunningCount() const { return running_; }

    // Awaiters' entry points.
    void WaitSeconds(std::uint32_t slot, float seconds);
    void WaitNextFrame(std::uint32_t slot);
    void WaitEndOfFrame(std::uint32_t slot);
    void WaitPhysics(std::uint32_t slot);
    void WaitUntil(std::uint32_t slot, UntilCheck* check);
    bool WaitJob(std::uint32_t slot, std::uint32_t index, std::uint32_t generation);
    bool IsRunning(std::uint32_t index, std::uint32_t generation) const;

private:
    struct Slot {
        Job::Handle handle;
        JobOwner* owner = nullptr;
        std::uint32_t ownerPrev = 0, ownerNext = 0;  // jobs of one owner, doubly linked
        std::uint32_t firstWaiter = 0, nextWaiter = 0;  // jobs awaiting this one
        std::uint32_t awaiting = 0;  // the job this one awaits
        bool inUse = false;
        bool running = false;
        bool stopRequested = false;
        bool survivesDeactivation = false;
    };
    struct Entry {
        std::uint32_t slot, generation;
        std::int64_t frame;
    };
    struct TimedEntry {
        double due;
        std::uint64_t sequence;
        std::uint32_t slot, generation;
        std::int64_t frame;
    };
    struct UntilEntry {
        std::uint32_t slot, generation;
        std::int64_t frame;
        UntilCheck* check;
    };

    Entry MakeEntry(std::uint32_t slot) const;
    void Resume(std::uint32_t slot);
    void Finish(std::uint32_t slot, bool completed);
    void LinkOwner(std::uint32_t slot);
    void UnlinkOwner(std::uint32_t slot);
    void UnlinkWaiter(std::uint32_t slot);
    std::int64_t Frame() const;

    const Time& time_;
    SlotTable<Slot> slots_;  // the one place a job's index and generation are checked
    std::size_t running_ = 0;

    // Each wait queue is double-buffered: jobs that wait again while a queue is drained land in
    // the fresh buffer. Capacities are kept, so a steady frame does not allocate.
    std::vector<Entry> nextFrame_, nextFrameDrain_;
    std::vector<Entry> endOfFrame_, endOfFrameDrain_;
    std::vector<Entry> physics_, physicsDrain_;
    std::vector<UntilEntry> until_, untilDrain_;
    // Timed waits lie in buckets of 1/64 s, on a ring over the next 32 s, so that a frame takes
    // the few buckets now due instead of sifting through a heap of every wait in a big store;
    // later ones wait in a min-heap on (due, sequence) until their bucket comes round. Both are
    // resumed in (due, sequence) order, as one heap would give them.
    static constexpr int kBucketsPerSecond = 64;
    static constexpr std::int64_t kRingBuckets = 2048;
    void AddTimed(const TimedEntry& e);
    std::vector<std::vector<TimedEntry>> ring_ = std::vector<std::vector<TimedEntry>>(std::size_t(kRingBuckets));
    std::int64_t firstBucket_ = 0;  // the earliest bucket that may hold waits
    std::vector<TimedEntry> far_, timedDrain_;
    std::uint64_t sequence_ = 0;

};

}  // namespace engine
