#pragma once
// Base of every behaviour on a scene object.
//
// Lifecycle, as the scene drives it (Scene.cpp is the one place that writes the order down):
//   Awake        once, when the object is first active (at once when added to an active object;
//                when a loaded scene or an instantiated template finishes building)
//   OnEnable     each time the component becomes enabled on an active object (after Awake)
//   Start        once, before the component's first physics or frame tick
//   FixedUpdate  every physics step;  Update  every frame;  LateUpdate  after all Updates
//   OnDisable    when it stops being enabled-and-active (also before OnDestroy)
//   OnDestroy    when destroyed, if it was ever awake
//   OnApplicationQuit  on quit, for components of active objects
// Override these in a public section: the scene reads at compile time which ticks a type has,
// so components without an Update cost nothing per frame.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Prefetch.h"
#include "engine/jobs/Job.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Time;
class Collider;

class Component : public Object, public JobOwner {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *gameObject_; }
    Transform& GetTransform() const;
    // Kept on the component itself: a tick that reads the clock need not touch its object.
    Scene& GetScene() const { return *scene_; }
    const Time& GetTime() const;
    const std::string& Name() const;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an active object, and awake: the state in which ticks arrive.
    bool IsActiveAndEnabled() const { return activeAndEnabled_; }
    // Lower goes first where the engine orders calls between two objects (the trigger calls of
    // one overlap), so that a component that must see an overlap first can say so. Default 0.
    int ExecutionOrder() const { return executionOrder_; }
    // The type overrides one of the trigger calls; physics skips the others.
    bool HasTriggerCalls() const { return (ticks_ & kTriggerCalls) != 0; }
    // The type overrides the stay call, which comes every step an overlap lasts, and wants it.
    bool HasTriggerStay() const { return (ticks_ & kTriggerStay) != 0; }
    // A component whose stay call has nothing left to do says so, and its overlaps stop costing
    // a call every step; saying it wants the call again brings it back from the next step.
    // Only a type that overrides the stay call can want it.
    void SetWantsTriggerStay(bool wants);

    template <class T>
    T* GetComponent() const;

    // Warns that the scene reference `field` is not set, once per component and field, as
    // "<object>: <component type>.<field> is not set". The caller skips what needed it.
    void ReportMissing(std::string_view field) const;
    // The same, for the few components whose warning has its own fixed wording: `message` is
    // logged as it stands, still once per component and field.
    void ReportMissing(std::string_view field, std::string_view message) const;
    // The component's type without its namespace, e.g. "Shelf".
    std::string TypeName() const;

    // Jobs run on this component's behalf; they stop when its object is deactivated or destroyed.
    JobHandle StartJob(Job job);
    void StopJob(const JobHandle& job) const { job.Stop(); }
    void StopAllJobs();
    // Calls `call` after `delay` seconds of game time, then every `rate` seconds (once when
    // rate <= 0). Keeps running while the object is inactive; ends with the component.
    void InvokeRepeating(std::function<void()> call, float delay, float rate);
    void CancelInvoke();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    // Asks the cache for the other objects the next tick will read: the frame loop calls it a
    // few components ahead of the tick, so that the misses of a crowd's components overlap.
    // Reads only the component's own members, which the loop asked for earlier still; the
    // addresses may be stale, as nothing is read through them.
    virtual void PrefetchTick() const {}
    // Trigger volumes report here, on enabled and disabled components alike.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

protected:
    Component() = default;
    // Two lines from `at` (engine::PrefetchLines), for a PrefetchTick.
    static void Prefetch(const void* at) { PrefetchLines(at); }
    // The lines a transform's pose lies in.
    void PrefetchTransform() const;
    void SetExecutionOrder(int order);

private:
    friend class Scene;
    friend class GameObject;

    enum Tick : unsigned {
        kUpdate = 1,
        kFixedUpdate = 2,
        kLateUpdate = 4,
        kTriggerCalls = 8,
        kTriggerStay = 16,
        kOwnsTriggerStay = 32,
    };
    template <class T>
    static constexpr unsigned TicksOf();

    // What a tick and its checks read first, together at the front (after the handle); the
    // subclass's own fields follow at once.
    std::uint8_t ticks_ = 0;
    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    bool awake_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    bool dying_ = false;
    int executionOrder_ = 0;
    GameObject* gameObject_ = nullptr;
    Scene* scene_ = nullptr;
    int tickIndex_[3] = {-1, -1, -1};
    // Some field was reported missing; the fields are listed aside (Component.cpp), as few ever are.
    mutable bool reportedMissing_ = false;
};

namespace detail {
// True for `void (C::*)()` with C other than Component: a tick the type (or a base) overrides.
// A type that hides the tick with another signature (Animator::Update(float)) gets no tick.
template <class M>
struct IsOwnTick : std::false_type {};
template <class C>
struct IsOwnTick<void (C::*)()> : std::bool_constant<!std::is_same_v<C, Component>> {};
// The same for `void (C::*)(Collider&)`. A name that cannot be read alone (overloaded, not public)
// counts as overridden: a needless call costs little, a skipped one loses an event.
template <class M>
struct IsOwnTrigger : std::false_type {};
template <class C>
struct IsOwnTrigger<void (C::*)(Collider&)> : std::bool_constant<!std::is_same_v<C, Component>> {};
template <class C>
struct IsOwnTrigger<void (C::*)(Collider&) noexcept> : std::bool_constant<!std::is_same_v<C, Component>> {};
template <class T>
constexpr bool OwnsTriggerCalls() {
    if constexpr (requires { &T::OnTriggerEnter; &T::OnTriggerStay; &T::OnTriggerExit; })
        return IsOwnTrigger<decltype(&T::OnTriggerEnter)>::value || IsOwnTrigger<decltype(&T::OnTriggerStay)>::value ||
               IsOwnTrigger<decltype(&T::OnTriggerExit)>::value;
    else
        return true;
}
template <class T>
constexpr bool OwnsTriggerStay() {
    if constexpr (requires { &T::OnTriggerStay; })
        return IsOwnTrigger<decltype(&T::OnTriggerStay)>::value;
    else
        return true;
}
}  // namespace detail

template <class T>
constexpr unsigned Component::TicksOf() {
    unsigned t = 0;
    // An inherited, unoverridden tick still has the base's member-pointer type.
    if constexpr (detail::IsOwnTick<decltype(&T::Update)>::value) t |= kUpdate;
    if constexpr (detail::IsOwnTick<decltype(&T::FixedUpdate)>::value) t |= kFixedUpdate;
    if constexpr (detail::IsOwnTick<decltype(&T::LateUpdate)>::value) t |= kLateUpdate;
    if constexpr (detail::OwnsTriggerCalls<T>()) t |= kTriggerCalls;
    if constexpr (detail::OwnsTriggerStay<T>()) t |= kTriggerStay | kOwnsTriggerStay;
    return t;
}

}  // namespace engine

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
inline Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }
inline void Component::PrefetchTransform() const { Prefetch(&gameObject_->GetTransform()); }
inline const Time& Component::GetTime() const { return scene_->GetTime(); }
inline const std::string& Component::Name() const { return gameObject_->Name(); }
inline const std::string& Component::Tag() const { return gameObject_->Tag(); }
inline bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }
}  // namespace engine
