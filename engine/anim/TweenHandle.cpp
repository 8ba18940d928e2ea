/*
 * Implements the calls that chain on tween and sequence handles. A handle caches nothing: each
 * call finds the slot anew from manager, index and generation, and does nothing when that fails.
 * Plain settings are written straight into the slot, while links, completion callbacks and kills
 * go through the manager, which has lists and extra data to keep in step. The Sequence calls
 * forward to the manager, which checks the generation itself and throws on bad arguments or a
 * sequence that has already started.
 */
#include <algorithm>

#include "engine/anim/TweenManager.h"

namespace engine {

// Dying retires the generation before the completion callback runs, so a tween outside a sequence
// already reads as inactive inside its own OnComplete.
template <class Self>
bool TweenControls<Self>::IsActive() const {
    return TweenManager::Lookup(manager_, index_, generation_) != nullptr;
}

template <class Self>
float TweenControls<Self>::Duration(bool includeLoops) const {
    const auto* s = TweenManager::Lookup(manager_, index_, generation_);
    if (!s) return 0;
    // The delay is not counted. A 0.5 second loop played 3 times gives 1.5; with loops at -1 it
    // gives 0.5.
    return includeLoops && s->loops > 0 ? s->duration * float(s->loops) : s->duration;
}

template <class Self>
float TweenControls<Self>::Elapsed() const {
    const auto* s = TweenManager::Lookup(manager_, index_, generation_);
    // Elapsed is negative while the delay runs, and that reads as 0 here.
    return s ? float(std::max(s->elapsed, 0.0)) : 0.0f;
}

template <class Self>
Self TweenControls<Self>::SetEase(Ease ease) const {
    return SetEase(ease, DefaultOvershootOrAmplitude(ease), 0.0f);
}

template <class Self>
Self TweenControls<Self>::SetEase(Ease ease, float overshootOrAmplitude) const {
    return SetEase(ease, overshootOrAmplitude, 0.0f);
}

template <class Self>
Self TweenControls<Self>::SetEase(Ease ease, float amplitude, float period) const {
    // There is no check for a started tween: the next step evaluates the new curve at the current
    // time, so the value may jump.
    if (auto* s = TweenManager::Lookup(manager_, index_, generation_)) {
        s->ease = ease;
        s->easeParam = amplitude;
        s->period = period;
    }
    return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenControls<Self>::SetDelay(float seconds) const {
    auto* s = TweenManager::Lookup(manager_, index_, generation_);
    // Once nested, the delay has been folded into the step's start time, so changing it here would
    // count it twice or not at all.
    if (s && !s->started && !s->nested) {
        s->delay = seconds > 0 ? seconds : 0;
        // The delay is time below zero: 0.2 seconds starts the clock at -0.2, and play begins when
        // it reaches 0.
        s->elapsed = -double(s->delay);
    }
    return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenControls<Self>::SetLoops(int loops, LoopType type) const {
    // A tween inside a sequence has its place and length fixed there.
    auto* s = TweenManager::Lookup(manager_, index_, generation_);
    if (s && !s->nested) {
        s->loops = loops < 0 ? -1 : std::max(loops, 1);
        s->loopType = type;
    }
    return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenControls<Self>::SetRelative(bool relative) const {
    auto* s = TweenManager::Lookup(manager_, index_, generation_);
    // Startup folds this flag into the end value, so a later change would have no effect on the
    // range.
    if (s && !s->started) s->relative = relative;
    return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenControls<Self>::SetUpdate(bool unscaledTime) const {
    // A nested tween gets its time from its sequence, so its own flag is not consulted there.
    if (auto* s = TweenManager::Lookup(manager_, index_, generation_)) s->unscaled = unscaledTime;
    return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenControls<Self>::SetLink(const Object& owner) const {
    // The link also decides which object's member list the tween is in, so it is changed through
    // Relink and not by writing the slot. A second link replaces the first.
    if (TweenManager::Lookup(manager_, index_, generation_))
        TweenManager::FromHandle(manager_)->Relink(index_, owner.GetHandle());
    return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenControls<Self>::OnComplete(std::function<void()> callback) const {
    if (TweenManager::Lookup(manager_, index_, generation_))
        TweenManager::FromHandle(manager_)->ExtraOf(index_).onComplete = std::move(callback);
    return static_cast<const Self&>(*this);
}

template <class Self>
void TweenControls<Self>::Kill(bool complete) const {
    if (TweenManager::Lookup(manager_, index_, generation_))
        TweenManager::FromHandle(manager_)->KillHandle(index_, generation_, complete);
}

// The template bodies live in this source file, so each handle type needs its instantiation here
// or its calls would not link.
template class TweenControls<TweenHandle>;
template class TweenControls<Sequence>;

// Sequence ---------------------------------------------------------------------------------------

Sequence Sequence::Append(const TweenHandle& tween) const {
    // The trailing 0 is a filler for Append and Join, but it must pass the manager's check that
    // the time is not negative.
    if (auto* m = TweenManager::FromHandle(manager_)) m->AddToSequence(index_, generation_, tween, TweenManager::Placement::Append, 0);
    return *this;
}

Sequence Sequence::Join(const TweenHandle& tween) const {
    if (auto* m = TweenManager::FromHandle(manager_)) m->AddToSequence(index_, generation_, tween, TweenManager::Placement::Join, 0);
    return *this;
}

Sequence Sequence::Insert(float atTime, const TweenHandle& tween) const {
    if (auto* m = TweenManager::FromHandle(manager_)) m->AddToSequence(index_, generation_, tween, TweenManager::Placement::Insert, atTime);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (auto* m = TweenManager::FromHandle(manager_)) m->AddIntervalToSequence(index_, generation_, seconds, false);
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
    if (auto* m = TweenManager::FromHandle(manager_)) m->AddIntervalToSequence(index_, generation_, seconds, true);
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) const {
    // With true the manager replaces the 0 by the sequence's current duration.
    if (auto* m = TweenManager::FromHandle(manager_)) m->AddCallbackToSequence(index_, generation_, true, 0, std::move(callback));
    return *this;
}

Sequence Sequence::InsertCallback(float atTime, std::function<void()> callback) const {
    if (auto* m = TweenManager::FromHandle(manager_)) m->AddCallbackToSequence(index_, generation_, false, atTime, std::move(callback));
    return *this;
}

}  // namespace engine
