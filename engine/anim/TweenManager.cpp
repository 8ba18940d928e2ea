/*
 * Creates, steps and ends the tweens of one scene. Creation puts a slot in the running list and in
 * a member list per object; Advance then steps each entry, reading start values on the first step
 * and writing eased values through Apply. A sequence drives its children itself through
 * RenderSequence. Getters, setters and callbacks are game code that may make or kill tweens, so
 * liveness is checked again by generation after such calls. Die retires a tween at once, but its
 * slot is cleared and reused only after the pass.
 */
#include "engine/anim/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
// Callbacks are game code: an exception ends that callback, not the tween stage.
template <class F>
void Invoke(const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(std::string("Tween ") + what + ": " + e.what());
    } catch (...) {
        Log::Error(std::string("Tween ") + what + ": unknown error");
    }
}

// Written as a negated comparison so that NaN is refused along with negative values. Zero is
// allowed and lands on the end value at the first step.
void CheckDuration(float duration) {
    if (!(duration >= 0) || std::isinf(duration)) throw ArgumentError("duration");
}

// The cast holds only for targets stored by MakeTransformTween, which are GameObjects. A value
// tween's owner can be another kind of Object, so do not pass one here.
Transform* TransformOf(Handle target) {
    Object* o = Object::Resolve(target);
    return o ? &static_cast<GameObject*>(o)->GetTransform() : nullptr;
}

// Brings a turn into -180..180 degrees: going from 10 to 350 is 340, which becomes -20. Exactly
// 180 either way stays as it is.
float WrapShort(float delta) {
    while (delta > 180.0f) delta -= 360.0f;
    while (delta < -180.0f) delta += 360.0f;
    return delta;
}
}  // namespace

TweenManager::TweenManager(Scene& scene) : scene_(scene) { scene.AddStageHandler(FrameStage::Tweens, *this); }

TweenManager::~TweenManager() = default;

void TweenManager::OnStage(FrameStage stage) {
    if (stage != FrameStage::Tweens) return;
    const Time& time = scene_.GetTime();
    Advance(time.DeltaTime(), time.UnscaledDeltaTime());
}

// Handles ----------------------------------------------------------------------------------------

TweenManager* TweenManager::FromHandle(Handle manager) {
    // Only managers are ever named by a tween handle's manager field.
    return static_cast<TweenManager*>(Object::Resolve(manager));
}

// A generation is retired the moment a tween dies (Die), so a matching handle names a live tween.
TweenManager::Slot* TweenManager::Find(std::uint32_t index, std::uint32_t generation) { return slots_.Find(index, generation); }

const TweenManager::Slot* TweenManager::Find(std::uint32_t index, std::uint32_t generation) const { return slots_.Find(index, generation); }

bool TweenManager::IsAlive(std::uint32_t index, std::uint32_t generation) const { return Find(index, generation) != nullptr; }

// Both steps can fail: the manager may be gone with its scene, or the slot may have passed to a
// later tween.
TweenManager::Slot* TweenManager::Lookup(Handle manager, std::uint32_t index, std::uint32_t generation) {
    TweenManager* m = FromHandle(manager);
    return m ? m->Find(index, generation) : nullptr;
}

// Walks the list, because it can still hold entries of dead or nested tweens until the next sweep.
// Tweens waiting for their delay are counted.
std::size_t TweenManager::RunningCount() const {
    std::size_t n = 0;
    for (const Entry& e : running_) {
        const Slot* s = Find(e.index, e.generation);
        if (s && !s->nested) ++n;
    }
    return n;
}

// Creation ---------------------------------------------------------------------------------------

std::uint32_t TweenManager::Allocate(Kind kind, Handle target, float duration) {
    // Checked before a slot is taken, so a throw leaves nothing half made.
    CheckDuration(duration);
    const Handle id = slots_.Add();  // a fresh Slot{}
    const std::uint32_t i = id.index;
    if (i >= extras_.size()) extras_.resize(i + 1);  // extras_[0] stays unused, as slot 0 does
    Slot& s = slots_[i];
    s.state = SlotState::Alive;
    s.kind = kind;
    // Marks slots whose entry in extras_ must be cleared on release; a plain transform tween
    // leaves its entry untouched.
    s.extra = kind == Kind::Value || kind == Kind::Sequence;
    s.target = target;
    s.duration = duration;
    // Each slot owns two list nodes, 2i for its target and 2i + 1 for its link: slot 3 has nodes 6
    // and 7. Slot 0 is unused, which frees node 0 to mean the end of a list.
    if (members_.size() < std::size_t(i) * 2 + 2) members_.resize(std::size_t(i) * 2 + 2);
    // Both nodes share the serial, so Kill can sort by creation and recognise a tween it found
    // twice.
    members_[i * 2].serial = members_[i * 2 + 1].serial = nextSerial_++;
    Join(i * 2, target);
    running_.push_back({i, id.generation});
    return i;
}

// Pushes the node at the front of the object's list. A null handle belongs to no list.
void TweenManager::Join(std::uint32_t node, Handle h) {
    if (h.IsNull()) return;
    // A new key starts with value 0, the end-of-list mark, so an empty list needs no special case.
    // The reference holds until the next insertion into the table.
    std::uint32_t& first = firstMember_.FindOrAdd(MemberKey(h));
    members_[node].prev = 0;
    members_[node].next = first;
    if (first) members_[first].prev = node;
    first = node;
}

// The node must be in the list of h. One without neighbours is taken for the sole member and
// erases the object's table entry, which would lose the others if it were not really in that list.
void TweenManager::Leave(std::uint32_t node, Handle h) {
    if (h.IsNull()) return;
    Member& m = members_[node];
    if (m.next) members_[m.next].prev = m.prev;
    if (m.prev) {
        members_[m.prev].next = m.next;
    } else if (m.next) {
        firstMember_.FindOrAdd(MemberKey(h)) = m.next;
    } else {
        firstMember_.Erase(MemberKey(h));
    }
    m.prev = m.next = 0;
}

void TweenManager::Relink(std::uint32_t index, Handle link) {
    Slot& s = slots_[index];
    // Left before the field changes, since Leave finds the list head by the old handle.
    Leave(index * 2 + 1, s.link);
    s.link = link;
    Join(index * 2 + 1, link);
}

TweenHandle TweenManager::MakeTransformTween(Kind kind, Transform& target, Vector3 endValue, float duration, RotateMode mode) {
    const Handle object = target.GetGameObject().GetHandle();
    const std::uint32_t i = Allocate(kind, object, duration);
    Slot& s = slots_[i];
    // Holds the newest tween for this object and property. The one it replaces is remembered as
    // prior, so that TakeOver can compare the two when the new one starts; index 0 means there was
    // none.
    Entry& latest = latest_.FindOrAdd(PropertyKey(object, kind));
    if (latest.index != 0) s.prior = latest;
    latest = {i, slots_.Generation(i)};
    s.rotateMode = mode;
    // The target is kept as given; the range is worked out in Startup, when the start value is
    // known.
    s.raw[0] = endValue.x;
    s.raw[1] = endValue.y;
    s.raw[2] = endValue.z;
    return TweenHandle(GetHandle(), i, slots_.Generation(i));
}

// The rotate mode has no meaning for moves and scales, but TakeOver compares it, so they all pass
// the same one.
TweenHandle TweenManager::Move(Transform& t, Vector3 v, float d) { return MakeTransformTween(Kind::Move, t, v, d, RotateMode::Fast); }
TweenHandle TweenManager::LocalMove(Transform& t, Vector3 v, float d) { return MakeTransformTween(Kind::LocalMove, t, v, d, RotateMode::Fast); }
TweenHandle TweenManager::Rotate(Transform& t, Vector3 v, float d, RotateMode m) { return MakeTransformTween(Kind::Rotate, t, v, d, m); }
TweenHandle TweenManager::LocalRotate(Transform& t, Vector3 v, float d, RotateMode m) { return MakeTransformTween(Kind::LocalRotate, t, v, d, m); }
TweenHandle TweenManager::Scale(Transform& t, Vector3 v, float d) { return MakeTransformTween(Kind::Scale, t, v, d, RotateMode::Fast); }

// Reduces the value types to up to four floats, the size of the buffers in Startup and Apply. The
// getter is called once at the start, the setter on each step.
TweenHandle TweenManager::MakeValueTween(const Object& owner, int dims, const float* endValue, float duration,
                                         std::function<void(float*)> get, std::function<void(const float*)> set) {
    const std::uint32_t i = Allocate(Kind::Value, owner.GetHandle(), duration);
    Slot& s = slots_[i];
    s.dims = std::uint8_t(dims);
    std::copy(endValue, endValue + dims, s.raw);
    extras_[i].get = std::move(get);
    extras_[i].set = std::move(set);
    return TweenHandle(GetHandle(), i, slots_.Generation(i));
}

TweenHandle TweenManager::To(const Object& owner, std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    // An empty function must be caught here: the lambda that wraps it is itself not empty, and the
    // failure would otherwise show up only while playing.
    if (!getter) throw ArgumentError("getter");
    if (!setter) throw ArgumentError("setter");
    return MakeValueTween(owner, 1, &end, duration, [g = std::move(getter)](float* v) { v[0] = g(); },
                          [s = std::move(setter)](const float* v) { s(v[0]); });
}

TweenHandle TweenManager::To(const Object& owner, std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration) {
    if (!getter) throw ArgumentError("getter");
    if (!setter) throw ArgumentError("setter");
    const float e[2] = {end.x, end.y};
    return MakeValueTween(
        owner, 2, e, duration,
        [g = std::move(getter)](float* v) {
            const Vector2 x = g();
            v[0] = x.x;
            v[1] = x.y;
        },
        [s = std::move(setter)](const float* v) { s(Vector2{v[0], v[1]}); });
}

TweenHandle TweenManager::To(const Object& owner, std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration) {
    if (!getter) throw ArgumentError("getter");
    if (!setter) throw ArgumentError("setter");
    const float e[3] = {end.x, end.y, end.z};
    return MakeValueTween(
        owner, 3, e, duration,
        [g = std::move(getter)](float* v) {
            const Vector3 x = g();
            v[0] = x.x;
            v[1] = x.y;
            v[2] = x.z;
        },
        [s = std::move(setter)](const float* v) { s(Vector3{v[0], v[1], v[2]}); });
}

TweenHandle TweenManager::To(const Object& owner, std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
    if (!getter) throw ArgumentError("getter");
    if (!setter) throw ArgumentError("setter");
    // The four channels are interpolated separately, alpha like the rest.
    const float e[4] = {end.r, end.g, end.b, end.a};
    return MakeValueTween(
        owner, 4, e, duration,
        [g = std::move(getter)](float* v) {
            const Color x = g();
            v[0] = x.r;
            v[1] = x.g;
            v[2] = x.b;
            v[3] = x.a;
        },
        [s = std::move(setter)](const float* v) { s(Color{v[0], v[1], v[2], v[3]}); });
}

Sequence TweenManager::CreateSequence(const Object* owner) {
    // Without an owner the target is null: the sequence then sits in no target list, and just its
    // link and its children's objects can end it. The zero duration grows as steps are added.
    const std::uint32_t i = Allocate(Kind::Sequence, owner ? owner->GetHandle() : Handle{}, 0.0f);
    return Sequence(GetHandle(), i, slots_.Generation(i));
}

// Sequences --------------------------------------------------------------------------------------

bool TweenManager::Contains(std::uint32_t sequence, std::uint32_t index) const {
    // A tween contains itself, which also stops a sequence from being added to itself. The search
    // goes down through nested sequences; a cycle would make the recursive walks over steps run
    // without end.
    if (sequence == index) return true;
    if (slots_[sequence].kind != Kind::Sequence) return false;
    for (const Step& st : extras_[sequence].steps)
        if (st.child != kNoChild && Contains(st.child, index)) return true;
    return false;
}

void TweenManager::AddToSequence(std::uint32_t sequence, std::uint32_t generation, const TweenHandle& tween, Placement placement, float at) {
    Slot* sq = Find(sequence, generation);
    if (!sq) return;  // the sequence is over: as harmless as any other call on a dead handle
    if (sq->started) throw InvalidOperationError("Sequence already started");
    // Append and Join pass 0 here, so this concerns Insert; the negated form refuses NaN too.
    if (!(at >= 0)) throw ArgumentError("atTime");
    // Indices have meaning only within one manager: a tween of another scene could match an
    // unrelated slot here.
    if (tween.manager_ != GetHandle()) throw ArgumentError("tween");
    Slot* c = Find(tween.index_, tween.generation_);
    // Only a fresh tween of this scene, not in another sequence, with a known length.
    if (!c || c->nested || c->started || c->loops < 0 || Contains(tween.index_, sequence)) throw ArgumentError("tween");
    Extra& e = extras_[sequence];
    float start = placement == Placement::Append ? sq->duration : placement == Placement::Join ? e.lastInsertAt : at;
    // Stored before the delay is added, so Join lines up with the undelayed place. Appending a 0.5
    // second tween with delay 0.2 to a sequence of length 1 records 1 here, puts the step at 1.2
    // and ends the sequence at 1.7; a Join then starts from 1.
    e.lastInsertAt = start;
    start += c->delay;
    c->delay = 0;
    c->nested = true;
    // Child times are clamped to 0 or more, so -1 differs from all of them and the first visit
    // renders even at time 0.
    c->elapsed = -1;
    const float span = c->duration * float(c->loops);
    e.steps.push_back({start, span, tween.index_, {}});
    sq->duration = std::max(sq->duration, start + span);
    // Its entry in the running list is now out of place, and the sweep in Advance removes it.
    ++staleEntries_;
}

void TweenManager::AddIntervalToSequence(std::uint32_t sequence, std::uint32_t generation, float seconds, bool prepend) {
    Slot* sq = Find(sequence, generation);
    if (!sq) return;
    if (sq->started) throw InvalidOperationError("Sequence already started");
    if (!(seconds >= 0) || std::isinf(seconds)) throw ArgumentError("seconds");
    Extra& e = extras_[sequence];
    // Prepending moves the Join position along with the steps, so a later Join still lines up with
    // the same tween. Steps at 0 and 0.5 move to 0.2 and 0.7 for 0.2 seconds. Appending needs no
    // step, just a longer duration that the next Append starts from.
    if (prepend) {
        for (Step& st : e.steps) st.at += seconds;
        e.lastInsertAt += seconds;
    }
    sq->duration += seconds;
}

void TweenManager::AddCallbackToSequence(std::uint32_t sequence, std::uint32_t generation, bool append, float at,
                                         std::function<void()> callback) {
    Slot* sq = Find(sequence, generation);
    if (!sq) return;
    if (sq->started) throw InvalidOperationError("Sequence already started");
    if (append) at = sq->duration;
    if (!(at >= 0) || std::isinf(at)) throw ArgumentError("atTime");
    // The missing child marks a callback step. The Join position is left alone, so a Join after a
    // callback still refers to the last tween.
    extras_[sequence].steps.push_back({at, 0.0f, kNoChild, std::move(callback)});
    sq->duration = std::max(sq->duration, at);
}

// The stage --------------------------------------------------------------------------------------

void TweenManager::Advance(float deltaTime, float unscaledDeltaTime) {
    // Tweens made during the pass (by callbacks) sit past `count` and start next frame.
    const std::size_t count = running_.size();
    for (std::size_t k = 0; k < count; ++k) {
        // Slots are reused as they come free, so the running ones lie in no order: ask for one
        // a few places ahead while this one steps.
        if (k + 4 < count) PrefetchLines(&slots_[running_[k + 4].index], 3);
        // Copied, because game code run by the step may add tweens and make the vector move its
        // entries.
        const Entry entry = running_[k];
        const Slot* s = Find(entry.index, entry.generation);
        if (!s || s->nested) continue;
        try {
            StepOne(entry.index, deltaTime, unscaledDeltaTime);
        } catch (const std::exception& e) {
            // A throwing setter would throw every frame: the tween ends here.
            Log::Error(std::string("Tween: ") + e.what());
            // The setter may have killed the tween before it threw. This end runs no OnComplete.
            if (IsAlive(entry.index, entry.generation)) Die(entry.index);
        }
    }
    // The counter only tells that a sweep is due. It is not exact: a tween can be counted when
    // nested and again when it dies.
    if (staleEntries_ > 0) {
        // Keeps creation order, which lets an older tween on the same property step before a newer
        // one.
        std::erase_if(running_, [this](const Entry& e) {
            const Slot* s = Find(e.index, e.generation);
            return !s || s->nested;
        });
        staleEntries_ = 0;
    }
    // Comes after the sweep, so slots are given back once their old entries have left the list.
    ReleaseDead();
}

// Checks target and link, then all children down to the deepest sequence: one destroyed object
// ends the whole sequence. A null handle means nothing to watch.
bool TweenManager::TargetsAlive(std::uint32_t index) const {
    const Slot& s = slots_[index];
    if (!s.target.IsNull() && !Object::IsAlive(s.target)) return false;
    if (!s.link.IsNull() && !Object::IsAlive(s.link)) return false;
    if (s.kind == Kind::Sequence)
        for (const Step& st : extras_[index].steps)
            if (st.child != kNoChild && !TargetsAlive(st.child)) return false;
    return true;
}

void TweenManager::StepOne(std::uint32_t index, float deltaTime, float unscaledDeltaTime) {
    if (!TargetsAlive(index)) {
        Die(index);  // silently: the target is gone, so is everything the callback would touch
        return;
    }
    Slot& s = slots_[index];
    // The clock may start below zero, so time left over from the delay counts as play: -0.010 plus
    // 0.016 starts the tween at 0.006.
    s.elapsed += s.unscaled ? unscaledDeltaTime : deltaTime;
    if (s.elapsed < -kTimeEpsilon) return;  // still in its delay
    if (s.elapsed < 0) s.elapsed = 0;
    if (!s.started && s.prior.index != 0) TakeOver(index);
    // Taken before the step, since a setter or callback may kill this tween and Finish must not
    // then run for it.
    const std::uint32_t generation = slots_.Generation(index);
    if (Goto(index, s.elapsed, true) && IsAlive(index, generation)) Finish(index);
}

double TweenManager::FullDuration(const Slot& s) const {
    if (s.loops < 0) return std::numeric_limits<double>::infinity();
    return double(s.duration) * s.loops;
}

// Returns whether t has reached the end of all loops. GotoTween needs no callback flag because it
// runs none: a tween's OnComplete is left to Finish or to the sequence that holds it.
bool TweenManager::Goto(std::uint32_t index, double t, bool callbacks) {
    return slots_[index].kind == Kind::Sequence ? GotoSequence(index, t, callbacks) : GotoTween(index, t);
}

// Reads the start value on the first step and not at creation, so a delayed or sequenced tween
// leaves from wherever the object is by then.
void TweenManager::Startup(std::uint32_t index) {
    Slot& s = slots_[index];
    s.started = true;
    if (s.kind == Kind::Value) {
        float v[4] = {};
        extras_[index].get(v);  // game code: the slot may have moved
        // Fetched again for that reason; the reference s must not be used past the getter call.
        Slot& t = slots_[index];
        for (int k = 0; k < t.dims; ++k) {
            t.from[k] = v[k];
            // A relative target is an offset: from 2 with a target of 3 ends at 5.
            t.to[k] = t.relative ? v[k] + t.raw[k] : t.raw[k];
        }
        return;
    }
    Transform* tr = TransformOf(s.target);
    if (!tr) return;
    auto setRange = [&s](Vector3 from) {
        const float f[3] = {from.x, from.y, from.z};
        for (int k = 0; k < 3; ++k) {
            s.from[k] = f[k];
            s.to[k] = s.relative ? f[k] + s.raw[k] : s.raw[k];
        }
    };
    switch (s.kind) {
        case Kind::Move: setRange(tr->Position()); break;
        case Kind::LocalMove: setRange(tr->LocalPosition()); break;
        case Kind::Scale: setRange(tr->LocalScale()); break;
        case Kind::Rotate:
        case Kind::LocalRotate: {
            const Quaternion q = s.kind == Kind::Rotate ? tr->Rotation() : tr->LocalRotation();
            switch (s.rotateMode) {
                case RotateMode::Fast:
                case RotateMode::FastBeyond360:
                    // With Fast, a turn from 350 to 10 degrees ends at 370, so plain interpolation
                    // goes 20 degrees forward and not 340 back.
                    setRange(q.EulerAngles());
                    // A relative turn is taken as given; an absolute target goes the short way.
                    if (s.rotateMode == RotateMode::Fast && !s.relative)
                        for (int k = 0; k < 3; ++k) s.to[k] = s.from[k] + WrapShort(s.to[k] - s.from[k]);
                    break;
                case RotateMode::WorldAxisAdd:
                case RotateMode::LocalAxisAdd:
                    // The mode, not the tween kind, picks the space here, and Apply must write
                    // back in the same one.
                    s.fromQ = s.rotateMode == RotateMode::WorldAxisAdd ? tr->Rotation() : tr->LocalRotation();
                    for (int k = 0; k < 3; ++k) {
                        // What is interpolated is the added turn, from nothing to the given
                        // angles; the relative flag plays no part.
                        s.from[k] = 0;
                        s.to[k] = s.raw[k];
                    }
                    break;
                case RotateMode::Shortest: {
                    const Quaternion target = Quaternion::Euler(s.raw[0], s.raw[1], s.raw[2]);
                    s.fromQ = q;
                    // Multiplied on the right, a relative turn is about the object's own axes, as
                    // in LocalAxisAdd.
                    s.toQ = s.relative ? q * target : target;
                    break;
                }
            }
            break;
        }
        case Kind::Value:
        case Kind::Sequence: break;
    }
}

// When a new tween repeats one already running on the same property, it continues that one's range
// and time and ends it. Asking again for the same 0.5 second move after 0.2 seconds thus does not
// restart the curve. If they differ, both go on, and the newer writes later in the pass.
bool TweenManager::TakeOver(std::uint32_t index) {
    Slot& s = slots_[index];
    const Entry prior = s.prior;
    s.prior = {0, 0};
    const Slot* p = Find(prior.index, prior.generation);
    // The running one went first in this pass, so its time already holds this frame's.
    if (!p || p->nested || !p->started || s.nested || s.target != p->target || s.kind != p->kind) return false;
    // All settings must agree, and neither may have a delay, a relative target or an OnComplete.
    // The older tween can then end silently with nothing lost.
    const bool same = s.rotateMode == p->rotateMode && s.duration == p->duration && s.ease == p->ease &&
                      s.easeParam == p->easeParam && s.period == p->period && s.loops == p->loops &&
                      s.loopType == p->loopType && s.unscaled == p->unscaled && s.link == p->link && !s.relative &&
                      !p->relative && s.delay == 0 && p->delay == 0 && s.raw[0] == p->raw[0] && s.raw[1] == p->raw[1] &&
                      s.raw[2] == p->raw[2] && !(s.extra && extras_[index].onComplete) &&
                      !(p->extra && extras_[prior.index].onComplete);
    if (!same) return false;
    std::copy(std::begin(p->from), std::end(p->from), s.from);
    std::copy(std::begin(p->to), std::end(p->to), s.to);
    s.fromQ = p->fromQ;
    s.toQ = p->toQ;
    s.elapsed = p->elapsed;
    // Makes GotoTween skip Startup, which would replace the copied range with the current value.
    s.started = true;
    // The table of newest tweens already names the new one, so this leaves that entry in place.
    Die(prior.index);
    return true;
}

bool TweenManager::GotoTween(std::uint32_t index, double t) {
    if (!slots_[index].started) {
        const std::uint32_t generation = slots_.Generation(index);
        Startup(index);
        // The getter may have killed the tween.
        if (!IsAlive(index, generation)) return false;
    }
    const Slot& s = slots_[index];
    const bool complete = s.loops >= 0 && t + kTimeEpsilon >= FullDuration(s);
    std::int64_t loop = 0;
    float fraction = 1;
    // Settles on the end of the last loop, and keeps a zero duration away from the division below.
    // With loops = 2 the last index is 1, so a yoyo tween is flipped below and ends on its start
    // value.
    if (s.duration <= 0 || complete) {
        loop = s.loops > 0 ? s.loops - 1 : 0;
    } else {
        const double tt = std::max(t, 0.0);
        loop = std::int64_t(tt / s.duration);  // tt >= 0: the cast floors, without a libm call per tween
        // At 1.3 seconds with 0.5 second loops this gives loop 2 and fraction 0.6. The limit
        // absorbs rounding just before a loop's end.
        fraction = std::min(1.0f, float((tt - double(loop) * s.duration) / s.duration));
    }
    if (s.loopType == LoopType::Yoyo && (loop & 1)) fraction = 1 - fraction;
    Apply(index, s.loopType == LoopType::Incremental ? loop : 0, Evaluate(s.ease, fraction, s.easeParam, s.period));
    return complete;
}

void TweenManager::Apply(std::uint32_t index, std::int64_t loop, float x) {
    const Slot& s = slots_[index];
    // a(1-x) + bx lands exactly on a at 0 and on b at 1.
    auto mix = [&s, loop, x](int k) {
        float a = s.from[k], b = s.to[k];
        if (loop != 0) {
            // Incremental loops shift the whole range by its own length: 0 to 2 becomes 6 to 8 in
            // loop 3.
            const float offset = (b - a) * float(loop);
            a += offset;
            b += offset;
        }
        return a * (1 - x) + b * x;
    };
    if (s.kind == Kind::Value) {
        float v[4];
        for (int k = 0; k < s.dims; ++k) v[k] = mix(k);
        // The setter may make or kill tweens, so the slot is not read after it.
        extras_[index].set(v);
        return;
    }
    Transform* tr = TransformOf(s.target);
    if (!tr) return;
    const Vector3 v{mix(0), mix(1), mix(2)};
    switch (s.kind) {
        case Kind::Move: tr->SetPosition(v); break;
        case Kind::LocalMove: tr->SetLocalPosition(v); break;
        case Kind::Scale: tr->SetLocalScale(v); break;
        case Kind::Rotate:
        case Kind::LocalRotate: {
            Quaternion q;
            bool world = s.kind == Kind::Rotate;
            switch (s.rotateMode) {
                case RotateMode::Fast:
                case RotateMode::FastBeyond360: q = Quaternion::Euler(v); break;
                case RotateMode::WorldAxisAdd:
                    // Multiplying on the left turns about the world axes. The result is a world
                    // rotation even for a LocalRotate tween, matching the start value Startup
                    // took.
                    q = Quaternion::Euler(v) * s.fromQ;
                    world = true;
                    break;
                case RotateMode::LocalAxisAdd:
                    q = s.fromQ * Quaternion::Euler(v);
                    world = false;
                    break;
                case RotateMode::Shortest:
                    // Back and Elastic curves leave 0..1, so the slerp must not clamp. The exact
                    // ends skip the slerp and its rounding. The loop number is not used, so
                    // Incremental repeats the same turn.
                    q = x == 1 ? s.toQ : x == 0 ? s.fromQ : Quaternion::SlerpUnclamped(s.fromQ, s.toQ, x);
                    break;
            }
            if (world)
                tr->SetRotation(q);
            else
                tr->SetLocalRotation(q);
            break;
        }
        case Kind::Value:
        case Kind::Sequence: break;
    }
}

// Splits t into a loop number and a position, then walks from the loop last played to that one, so
// that a long frame still plays the loops it skips. The sequence's own ease is not applied: its
// position runs linearly.
bool TweenManager::GotoSequence(std::uint32_t index, double t, bool callbacks) {
    Slot& s = slots_[index];
    const std::uint32_t generation = slots_.Generation(index);
    Extra& e = extras_[index];
    if (!s.started) {
        s.started = true;
        // Forward play visits steps in time order, so a later tween on the same property reads
        // the value the earlier one left.
        std::stable_sort(e.steps.begin(), e.steps.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
    }
    const float duration = s.duration;
    const bool complete = s.loops >= 0 && t + kTimeEpsilon >= FullDuration(s);
    const bool yoyo = s.loopType == LoopType::Yoyo;
    std::int64_t loop = 0;
    float position = 0;
    // An empty or zero-length sequence stays at loop 0, position 0, where steps at time 0 still
    // play.
    if (duration > 0) {
        if (complete) {
            loop = s.loops - 1;
            position = duration;
        } else {
            const double tt = std::max(t, 0.0);
            loop = std::int64_t(tt / duration);  // tt >= 0: the cast floors
            position = std::min(duration, float(tt - double(loop) * duration));
        }
    }
    // Odd yoyo loops run backwards: with duration 2, position 0.5 becomes 1.5.
    auto local = [yoyo, duration](std::int64_t l, float p) { return yoyo && (l & 1) ? duration - p : p; };
    // Each loop left behind is first played to its end. Going from 0.9 to 2.1 with duration 1 and
    // Restart renders 1, rewinds, renders 1, rewinds, and then renders 0.1 below.
    while (e.loop < loop) {
        RenderSequence(index, local(e.loop, duration), callbacks);
        if (!IsAlive(index, generation)) return false;
        ++e.loop;
        if (!yoyo) {  // Restart (and Incremental, which a sequence plays as Restart) rewinds
            // Puts the children back to their start without running callbacks, since a rewind is
            // not play.
            RenderSequence(index, 0, false);
            if (!IsAlive(index, generation)) return false;
            // Before the start rather than at 0, so that callbacks at time 0 run again in the next
            // loop.
            e.lastRendered = -1;
        }
    }
    while (e.loop > loop) {  // played backwards by a yoyo parent
        RenderSequence(index, local(e.loop, 0), callbacks);
        if (!IsAlive(index, generation)) return false;
        --e.loop;
        if (!yoyo) {
            RenderSequence(index, duration, false);
            if (!IsAlive(index, generation)) return false;
        }
    }
    RenderSequence(index, local(loop, position), callbacks);
    return complete;
}

// Moves the steps from the last rendered position to a new one. Going back visits them in reverse,
// so that of several tweens on one property the earliest writes last and leaves its start value.
void TweenManager::RenderSequence(std::uint32_t index, float to, bool callbacks) {
    Extra& e = extras_[index];
    const float from = e.lastRendered;
    if (from == to) return;
    const std::uint32_t generation = slots_.Generation(index);
    const bool forward = to > from;
    const std::size_t n = e.steps.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Steps are not added once the sequence plays, so references into them hold.
        const Step& st = e.steps[forward ? k : n - 1 - k];
        if (st.child == kNoChild) {
            // Within the frame-time margin counts as reached, and is then not reached again.
            const double at = st.at;
            // The position left is excluded and the one reached included: a callback at 0.5 runs
            // when going from 0.2 to 0.5, and not again from 0.5 to 0.8.
            const bool crossed = forward ? (from + kTimeEpsilon < at && at <= to + kTimeEpsilon)
                                         : (to - kTimeEpsilon <= at && at < from - kTimeEpsilon);
            if (callbacks && crossed && st.callback) {
                Invoke("callback", st.callback);
                // The callback may have killed the sequence, and its steps with it.
                if (!IsAlive(index, generation)) return;
            }
            continue;
        }
        Slot& c = slots_[st.child];
        // Starting it now would read its start value too early, before earlier steps have moved
        // the object. A child that has started is still visited, so that going back returns it to
        // time 0.
        if (!c.started && to + kTimeEpsilon < st.at) continue;  // not reached yet
        // For a step at 1.2 with span 0.5, position 1.5 gives 0.3 and position 3 gives 0.5.
        const double childTime = std::clamp(double(to) - st.at, 0.0, double(st.span));
        const double before = c.elapsed;
        // A child that rests at its end is not written again; it would otherwise overwrite a later
        // tween on the same property.
        if (before == childTime) continue;
        c.elapsed = childTime;
        const bool ended = Goto(st.child, childTime, callbacks);
        if (!IsAlive(index, generation)) return;
        // Runs a child's OnComplete when forward play carries it to its end, not on rewinds or
        // jumps. Comparing with the earlier time keeps it to once per run.
        if (ended && callbacks && forward && before < st.span && extras_[st.child].onComplete) {
            auto onComplete = extras_[st.child].onComplete;  // a copy: a later loop may end it again
            Invoke("OnComplete", onComplete);
            if (!IsAlive(index, generation)) return;
        }
    }
    e.lastRendered = to;
}

// Ending -----------------------------------------------------------------------------------------

void TweenManager::Finish(std::uint32_t index) {
    // Taken out first and run after Die, so the callback finds the tween already over: it can
    // start new tweens on the object, or kill all of them, without meeting this one.
    auto onComplete = std::move(extras_[index].onComplete);
    Die(index);
    if (onComplete) Invoke("OnComplete", onComplete);
}

void TweenManager::CompleteAndKill(std::uint32_t index) {
    Slot& s = slots_[index];
    const std::uint32_t generation = slots_.Generation(index);
    if (s.loops >= 0) {
        // Jumps without callbacks: the steps passed over in a sequence stay silent, and just the
        // tween's own OnComplete follows in Finish.
        Goto(index, FullDuration(s), false);
    } else if (s.duration > 0) {
        // Endless: the end of the loop it is in.
        const double t = std::max(s.elapsed, 0.0);
        // At 1.3 seconds with 0.5 second loops this is (2 + 1) * 0.5 = 1.5.
        const double loopEnd = (std::floor(t / s.duration) + 1) * s.duration;
        if (s.kind == Kind::Sequence) {
            // Brings the stored loop number up to date first, as it decides which end of the
            // sequence the current loop runs to.
            Goto(index, t, false);
            if (IsAlive(index, generation)) {
                const Slot& q = slots_[index];
                const bool backwards = q.loopType == LoopType::Yoyo && (extras_[index].loop & 1);
                RenderSequence(index, backwards ? 0 : q.duration, false);
            }
        } else {
            // Exactly at loopEnd the next loop would begin, so this stops just short of it. It
            // also starts a tween that had not played yet; the exact end value is applied below.
            Goto(index, std::nextafter(loopEnd, 0.0), false);
            if (IsAlive(index, generation)) {
                const Slot& q = slots_[index];
                const std::int64_t loop = std::int64_t(std::floor(t / q.duration));
                const bool backwards = q.loopType == LoopType::Yoyo && (loop & 1);
                Apply(index, q.loopType == LoopType::Incremental ? loop : 0,
                      Evaluate(q.ease, backwards ? 0.0f : 1.0f, q.easeParam, q.period));
            }
        }
    } else {
        // An endless tween of no length has no loop to finish, so one step puts it on its end
        // value.
        Goto(index, 0, false);
    }
    // A setter run by the jump may already have ended it.
    if (IsAlive(index, generation)) Finish(index);
}

void TweenManager::KillHandle(std::uint32_t index, std::uint32_t generation, bool complete) {
    Slot* s = Find(index, generation);
    // A nested tween is left to its sequence, whose steps still refer to it.
    if (!s || s->nested) return;
    if (complete)
        CompleteAndKill(index);
    else
        Die(index);
}

int TweenManager::Kill(const Object& target, bool complete) {
    const Handle h = target.GetHandle();
    if (h.IsNull()) return 0;
    struct Found {
        std::uint64_t serial;
        Entry entry;
    };
    std::vector<Found> found;
    int killed = 0;
    // In creation order, as the running list has them. Completion callbacks may start new
    // tweens on the object: those are newer, and taken in the next round.
    for (std::uint64_t after = 0;;) {
        found.clear();
        // Gathers the members before killing any, because each kill unlinks nodes and may run game
        // code that changes the lists.
        const std::uint32_t* first = firstMember_.Find(MemberKey(h));
        for (std::uint32_t node = first ? *first : 0; node; node = members_[node].next) {
            const std::uint32_t index = node / 2;
            if (members_[node].serial <= after || slots_[index].nested) continue;
            found.push_back({members_[node].serial, {index, slots_.Generation(index)}});
        }
        if (found.empty()) break;
        // The lists have the newest member first, and a link set later puts an old tween in front,
        // so the order comes from the serials.
        std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.serial < b.serial; });
        // Serials grow with each tween made, so the next round takes just those created since.
        after = found.back().serial;
        for (std::size_t k = 0; k < found.size(); ++k) {
            if (k > 0 && found[k].serial == found[k - 1].serial) continue;  // both target and link
            const Entry e = found[k].entry;
            const Slot* s = Find(e.index, e.generation);
            // A callback run earlier in this round may have killed this tween, nested it or linked
            // it elsewhere.
            if (!s || s->nested || (s->target != h && s->link != h)) continue;
            KillHandle(e.index, e.generation, complete);
            ++killed;
        }
    }
    return killed;
}

// Ends a tween without its OnComplete. Its data stays in place until ReleaseDead, because a step
// further up the call stack may still be using it.
void TweenManager::Die(std::uint32_t index) {
    Slot& s = slots_[index];
    // A second call would unlink the nodes again and queue the slot twice.
    if (s.state != SlotState::Alive) return;
    if (s.kind != Kind::Value && s.kind != Kind::Sequence) {
        const std::uint64_t key = PropertyKey(s.target, s.kind);
        const Entry* latest = latest_.Find(key);
        // Erased only if the entry still names this tween; a newer one on the property keeps its
        // place. The generation is compared here, so this must come before Retire.
        if (latest && latest->index == index && latest->generation == slots_.Generation(index)) latest_.Erase(key);
    }
    s.state = SlotState::Dead;
    Leave(index * 2, s.target);
    Leave(index * 2 + 1, s.link);
    slots_.Retire(index);  // handles stop answering now; the slot is freed between passes
    dead_.push_back(index);
    ++staleEntries_;
    // Children end with their sequence, silently and at all depths.
    if (s.kind == Kind::Sequence)
        for (const Step& st : extras_[index].steps)
            if (st.child != kNoChild) Die(st.child);
}

void TweenManager::ReleaseDead() {
    // Released only between passes, so no setter or callback is running from a slot being cleared.
    while (!dead_.empty()) {
        // Swapped out so that tweens killed while extras are cleared do not change the list being
        // walked; the outer loop picks them up.
        releasing_.swap(dead_);
        for (std::uint32_t i : releasing_) {
            if (slots_[i].extra) extras_[i] = Extra{};  // captured state may kill more tweens: they land in dead_
            slots_[i].state = SlotState::Free;
            // Given back last: while the extras are being cleared, a new tween must not be able to
            // take this slot.
            slots_.Release(i);
        }
        releasing_.clear();
    }
}

}  // namespace engine
