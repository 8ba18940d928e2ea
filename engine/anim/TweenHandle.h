#pragma once
// Handles to running tweens and sequences. A handle is a small value (manager, slot, generation):
// copies refer to the same tween, and once the tween has finished or been killed every call on
// the handle is a harmless no-op (IsActive() reads false). Setters return the handle again so
// that calls chain:
//
//   auto t = engine::Tweens::Move(transform, target, 0.5f).SetEase(engine::Ease::OutBack).SetDelay(0.2f);
//   t.OnComplete([] { ... });
//   t.Kill();          // later, even after it finished: nothing happens
#include <cstdint>
#include <functional>

#include "engine/anim/Ease.h"
#include "engine/core/Object.h"

namespace engine {

class TweenManager;

enum class LoopType : std::uint8_t {
    Restart,      // every loop starts again from the start value
    Yoyo,         // odd loops play backwards
    Incremental,  // every loop continues from where the last one ended
};

// How a rotation tween reads its target, which is given as Euler angles in degrees.
enum class RotateMode : std::uint8_t {
    Fast,           // per-axis Euler interpolation; an axis that would turn more than 180 degrees goes the short way
    FastBeyond360,  // per-axis Euler interpolation, exactly as given (720 turns twice)
    WorldAxisAdd,   // adds the rotation about the world axes
    LocalAxisAdd,   // adds the rotation about the object's own axes
    Shortest,       // quaternion slerp from the current rotation to the target, the shortest way
};

// The calls shared by TweenHandle and Sequence. Every call on a finished tween does nothing.
template <class Self>
class TweenControls {
public:
    // Running (or waiting for its delay, or part of a running sequence).
    bool IsActive() const;
    // Length of one loop, or of all loops (endless loops: one loop).
    float Duration(bool includeLoops = true) const;
    // Time played since the delay ended, over all loops.
    float Elapsed() const;

    Self SetEase(Ease ease) const;
    // Back: overshoot. Elastic: amplitude (and period).
    Self SetEase(Ease ease, float overshootOrAmplitude) const;
    Self SetEase(Ease ease, float amplitude, float period) const;
    // Ignored once the tween has started.
    Self SetDelay(float seconds) const;
    // loops -1 repeats without end; 0 counts as 1.
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // The end value is an offset from the start value. Ignored once the tween has started.
    Self SetRelative(bool relative = true) const;
    // Unscaled frame time instead of game time.
    Self SetUpdate(bool unscaledTime) const;
    // Also dies, silently, when this object is destroyed.
    Self SetLink(const Object& owner) const;
    // Called once, when the last loop ends (or by Complete / Kill(true)); never after a silent death.
    Self OnComplete(std::function<void()> callback) const;

    // Stops the tween. With complete it first jumps to the end value and calls OnComplete.
    // A tween inside a sequence is controlled by its sequence; these two ignore it.
    void Kill(bool complete = false) const;
    void Complete() const { Kill(true); }

    friend bool operator==(const TweenControls& a, const TweenControls& b) {
        return a.manager_ == b.manager_ && a.index_ == b.index_ && a.generation_ == b.generation_;
    }

protected:
    TweenControls() = default;
    TweenControls(Handle manager, std::uint32_t index, std::uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}

    Handle manager_;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;

    friend class TweenManager;
};

class TweenHandle : public TweenControls<TweenHandle> {
public:
    // The null handle: inactive, every call does nothing.
    TweenHandle() = default;

private:
    friend class TweenManager;
    friend class Sequence;
    TweenHandle(Handle manager, std::uint32_t index, std::uint32_t generation) : TweenControls(manager, index, generation) {}
};

}  // namespace engine
