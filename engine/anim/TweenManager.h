#pragma once
// The per-scene tween pool, advanced once a frame in FrameStage::Tweens. Game code starts tweens
// through engine/anim/Tweens.h; this class is the storage and the stage.
//
// Timing: a tween starts playing at the first Tweens stage after it was made. One made before
// the stage in frame N (a frame tick, a job) advances by frame N's time in frame N; one made
// during or after the stage (a completion callback, a late tick) first advances in frame N+1.
// Start values are read when the tween starts playing (after its delay), not when it is made.
// A tween completes in the stage in which its time reaches its duration, at exactly its end
// value, and its OnComplete runs there.
//
// A transform tween made toward the end value of one already running on the same target and
// property (same kind, mode, duration, ease and loops, neither with a delay, a relative end or
// an OnComplete) takes that one over when it would start: it goes on from the running one's
// start and time, so one turn runs instead of a pile of overlapping ones, and it ends where and
// when the running one would have. The running one dies silently (its handle reads inactive).
//
// Tweens live in one contiguous pool of plain slots (no per-tween allocation while running, no
// virtual calls per property); handles carry a generation so that a reused slot never answers
// to an old handle.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/anim/FlatTable.h"
#include "engine/anim/Sequence.h"
#include "engine/anim/TweenHandle.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SlotTable.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;
class Transform;

// An Object as well as a service, so that a handle kept past the scene reads the manager as gone.
class TweenManager final : public SceneService, public Object {
public:
    explicit TweenManager(Scene& scene);
    ~TweenManager() override;

    static TweenManager& Of(Scene& scene) { return scene.Service<TweenManager>(); }

    void OnStage(FrameStage stage) override;
    // The stage itself: every running tween advances by deltaTime, or unscaledDeltaTime when it
    // asked for unscaled time.
    void Advance(float deltaTime, float unscaledDeltaTime);

    // Tweens and sequences that are running on their own (not counting those inside a sequence).
    std::size_t RunningCount() const;

    TweenHandle Move(Transform& target, Vector3 endValue, float duration);
    TweenHandle LocalMove(Transform& target, Vector3 endValue, float duration);
    TweenHandle Rotate(Transform& target, Vector3 endEulerDegrees, float duration, RotateMode mode);
    TweenHandle LocalRotate(Transform& target, Vector3 endEulerDegrees, float duration, RotateMode mode);
    TweenHandle Scale(Transform& target, Vector3 endValue, float duration);

    // Generic value tweens. The tween dies silently when `owner` is destroyed; the getter is
    // read when the tween starts, the setter is called every frame.
    TweenHandle To(const Object& owner, std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
    TweenHandle To(const Object& owner, std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue, float duration);
    TweenHandle To(const Object& owner, std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue, float duration);
    TweenHandle To(const Object& owner, std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration);

    // `owner` may be null: then only the targets of the tweens inside keep it alive.
    Sequence CreateSequence(const Object* owner);

    // Kills the running tweens whose target or link is `target`; returns how many.
    int Kill(const Object& target, bool complete);

private:
    template <class>
    friend class TweenControls;
    friend class Sequence;

    enum class Kind : std::uint8_t { Move, LocalMove, Rotate, LocalRotate, Scale, Value, Sequence };
    enum class SlotState : std::uint8_t { Free, Alive, Dead };

    struct Entry {
        std::uint32_t index;
        std::uint32_t generation;
    };

    // Hot data, one per tween, walked every frame.
    struct Slot {
        SlotState state = SlotState::Free;
        Kind kind = Kind::Move;
        Ease ease = kDefaultEase;
        RotateMode rotateMode = RotateMode::Fast;
        LoopType loopType = LoopType::Restart;
        std::uint8_t dims = 3;     // value tweens: 1 float, 2 Vector2, 3 Vector3, 4 Color
        bool relative = false;
        bool unscaled = false;
        bool started = false;      // start values read
        bool nested = false;       // driven by a sequence
        bool extra = false;        // its Extra may hold something; a plain turn's is never touched
        int loops = 1;
        float duration = 0;
        float delay = 0;
        float easeParam = kDefaultOvershoot;
        float period = 0;
        // On its own: time since the delay ended (negative while waiting). Nested: the time last
        // applied, -1 before the first.
        double elapsed = 0;
        Handle target;  // the tweened object (transform tweens) or the owner (value tweens, sequences)
        Handle link;
        Entry prior{0, 0};    // transform tweens: the one on the same target and property made before
        float raw[4] = {};    // the end value as given
        float from[4] = {};   // resolved start
        float to[4] = {};     // resolved end
        Quaternion fromQ, toQ;
    };

    struct Step {
        float at = 0;
        float span = 0;                 // child length, loops included
        std::uint32_t child = kNoChild;  // or a callback
        std::function<void()> callback;
    };
    static constexpr std::uint32_t kNoChild = 0xFFFFFFFFu;

    // Cold data, same index as the slot.
    struct Extra {
        std::function<void()> onComplete;
        std::function<void(const float*)> set;
        std::function<void(float*)> get;
        std::vector<Step> steps;   // sequences
        float lastInsertAt = 0;
        float lastRendered = -1;   // sequences: local time last rendered
        std::int64_t loop = 0;     // sequences: loop last rendered
    };


    static TweenManager* FromHandle(Handle manager);
    Slot* Find(std::uint32_t index, std::uint32_t generation);
    const Slot* Find(std::uint32_t index, std::uint32_t generation) const;
    bool IsAlive(std::uint32_t index, std::uint32_t generation) const;

    std::uint32_t Allocate(Kind kind, Handle target, float duration);
    TweenHandle MakeTransformTween(Kind kind, Transform& target, Vector3 endValue, float duration, RotateMode mode);
    TweenHandle MakeValueTween(const Object& owner, int dims, const float* endValue, float duration,
                               std::function<void(float*)> get, std::function<void(const float*)> set);
    enum class Placement { Append, Join, Insert };
    static Slot* Lookup(Handle manager, std::uint32_t index, std::uint32_t generation);
    Extra& ExtraOf(std::uint32_t index) {
        slots_[index].extra = true;
        return extras_[index];
    }
    void AddToSequence(std::uint32_t sequence, std::uint32_t sequenceGeneration, const TweenHandle& tween, Placement placement, float at);
    void AddIntervalToSequence(std::uint32_t sequence, std::uint32_t sequenceGeneration, float seconds, bool prepend);
    bool Contains(std::uint32_t sequence, std::uint32_t index) const;
    void AddCallbackToSequence(std::uint32_t sequence, std::uint32_t sequenceGeneration, bool append, float at, std::function<void()> callback);

    bool TargetsAlive(std::uint32_t index) const;
    void StepOne(std::uint32_t index, float deltaTime, float unscaledDeltaTime);
    // Shows time t (loops included) of a tween or sequence; true when t is at or past its end.
    bool Goto(std::uint32_t index, double t, bool callbacks);
    bool GotoTween(std::uint32_t index, double t);
    bool GotoSequence(std::uint32_t index, double t, bool callbacks);
    void RenderSequence(std::uint32_t index, float localTime, bool callbacks);
    void Startup(std::uint32_t index);
    static std::uint64_t PropertyKey(Handle target, Kind kind) { return (std::uint64_t(target.index) << 3) | std::uint64_t(kind); }
    bool TakeOver(std::uint32_t index);
    void Apply(std::uint32_t index, std::int64_t loop, float progress);
    void CompleteAndKill(std::uint32_t index);
    void Finish(std::uint32_t index);
    void KillHandle(std::uint32_t index, std::uint32_t generation, bool complete);
    void Die(std::uint32_t index);
    void ReleaseDead();
    double FullDuration(const Slot& s) const;

    Scene& scene_;
    SlotTable<Slot> slots_;     // slot 0 unused: a zero index is the null tween
    std::deque<Extra> extras_;  // same index; a deque: a setter or callback running from here stays put while tweens are made
    std::vector<std::uint32_t> dead_;
    std::vector<Entry> running_;
    std::size_t staleEntries_ = 0;
    std::vector<std::uint32_t> releasing_;
    // The newest transform tween per target and property.
    FlatTable<Entry> latest_;
    // Per object, the live tweens naming it as target or link, as a list through their slots
    // (node = slot * 2, + 1 for the link): a kill by object visits those alone, not every
    // running tween, which a store picking up coins all over did many times a frame.
    struct Member {
        std::uint32_t prev = 0, next = 0;  // nodes; 0 ends the list (slot 0 is never a tween)
        std::uint64_t serial = 0;          // creation order of the slot's tween
    };
    std::vector<Member> members_;
    FlatTable<std::uint32_t> firstMember_;  // object -> first node
    std::uint64_t nextSerial_ = 1;
    static std::uint64_t MemberKey(Handle h) { return (std::uint64_t(h.generation) << 32) | h.index; }
    void Join(std::uint32_t node, Handle h);
    void Leave(std::uint32_t node, Handle h);
    void Relink(std::uint32_t index, Handle link);
};

}  // namespace engine
