#pragma once
// A timeline of tweens, intervals and callbacks that plays as one tween.
//
//   auto s = engine::Tweens::CreateSequence(*this);
//   s.Append(engine::Tweens::Scale(t, big, 0.2f)).Append(engine::Tweens::Scale(t, normal, 0.2f))
//    .SetLoops(-1, engine::LoopType::Restart);
//   s.Insert(0.0f, engine::Tweens::Rotate(t, {0, 0, 0}, 0.4f, engine::RotateMode::Shortest));
//
// Tweens are added before the sequence starts playing (the frame's Tweens stage after it was
// made); from then on the sequence drives them and they stop being separate tweens. The
// sequence dies silently when its owner or the target of any tween in it is destroyed.
#include <functional>

#include "engine/anim/TweenHandle.h"

namespace engine {

class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;

    // At the current end of the sequence.
    Sequence Append(const TweenHandle& tween) const;
    // At the start time of the tween added last by Append, Join or Insert.
    Sequence Join(const TweenHandle& tween) const;
    // At `atTime` seconds from the start, whatever else is there.
    Sequence Insert(float atTime, const TweenHandle& tween) const;
    Sequence AppendInterval(float seconds) const;
    // Moves everything already in the sequence later by `seconds`.
    Sequence PrependInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> callback) const;
    Sequence InsertCallback(float atTime, std::function<void()> callback) const;

    // A sequence can itself go into another sequence.
    operator TweenHandle() const { return TweenHandle(manager_, index_, generation_); }

private:
    friend class TweenManager;
    Sequence(Handle manager, std::uint32_t index, std::uint32_t generation) : TweenControls(manager, index, generation) {}
};

}  // namespace engine
