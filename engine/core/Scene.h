#pragma once
// The scene: owns the objects, drives their lifecycle and runs the frame loop.
//
//   engine::Scene scene;
//   scene.Load([](engine::Scene& s) { auto& shelf = s.CreateObject("Shelf"); shelf.AddComponent<Shelf>(); });
//   while (running) scene.Step(frameTime);   // a test steps with chosen frame times
//   scene.Quit();
//
// One frame, in order (Step):
//   0. starts due, then the Input stage: pointer events queued since the last frame reach the
//      joystick and the buttons, so this frame's ticks already see them
//   1. physics steps, zero or more as the accumulated game time asks; each: starts due, physics
//      ticks, the PhysicsStep stage (trigger calls), jobs waiting for the physics step
//   2. starts due, then frame ticks
//   3. jobs whose wait is over (next frame, seconds, conditions), then due async continuations
//   4. the Navigation, Tweens and Animators stages
//   5. late ticks
//   6. destruction of everything destroyed so far
//   7. the Render stage and the render hook
//   8. jobs waiting for the end of the frame, then destruction of what they destroyed
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/jobs/AsyncScheduler.h"
#include "engine/jobs/JobScheduler.h"

namespace engine {

class Component;
class GameObject;
class Transform;

enum class FrameStage { Input, PhysicsStep, Navigation, Tweens, Animators, Render, Count };

// A per-scene facility (triggers, navigation, tweens...) that runs at one or more frame stages.
class SceneService {
public:
    virtual ~SceneService() = default;
    virtual void OnStage(FrameStage /*stage*/) {}
};

namespace detail {
// A number per service type, the same in every scene. Services are asked for many times a
// frame (the screen by every projection, the physics by every move): found by number, a lookup
// is an index, where a map keyed by the type hashed the type's name each time.
std::size_t NextServiceId();
template <class T>
std::size_t ServiceId() {
    static const std::size_t id = NextServiceId();
    return id;
}
}  // namespace detail

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Builds a scene: objects made inside get their awake and enable when `build` returns, all
    // before any start. Loading into a scene that has objects adds to it.
    void Load(const std::function<void(Scene&)>& build);

    // A new active object (under `parent` when given, keeping local values).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);

    // Takes effect at the end of the current frame; children go along.
    void Destroy(GameObject& object);
    void Destroy(Component& component);

    // Lookup over active objects unless told otherwise.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
    GameObject* FindWithTag(std::string_view tag) const;
    void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    GameObject* Find(std::string_view name) const;
    std::size_t ObjectCount() const { return liveObjects_; }

    // Runs one frame of `frameTime` seconds (unscaled).
    void Step(float frameTime);
    // Application quit: components of active objects hear it. The scene stays usable.
    void Quit();
    bool IsQuitting() const { return quitting_; }

    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    JobScheduler& Jobs() { return jobs_; }
    AsyncScheduler& Async() { return async_; }
    // Real time for async waits; by default real time advances with the unscaled frame time, so
    // a headless run and a test are reproducible. The window sets a wall clock.
    void SetRealClock(std::function<double()> secondsSinceStart) { realClock_ = std::move(secondsSinceStart); }
    void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }

    // One instance per type per scene, made on first use with T(Scene&).
    template <class T>
    T& Service();
    template <class T>
    T* FindService() const;
    void AddStageHandler(FrameStage stage, SceneService& service);

    // Deferred construction, used by Load and Template::Instantiate; scopes nest.
    class BuildScope {
    public:
        explicit BuildScope(Scene& scene);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Scene& scene_;
    };

    // Internal: called by GameObject, Component and Transform.
    void OnComponentAdded(Component& component);
    void RefreshActive(GameObject& object);
    void RefreshComponent(Component& component);
    void OnTagChanged(GameObject& object, std::string_view oldTag);

private:
    struct TagHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view tag) const noexcept { return std::hash<std::string_view>{}(tag); }
    };
    // A tag's objects by creation serial. A removed one leaves a hole, closed once holes are
    // half the list: erasing in place moved the whole list for every product sold.
    struct TagEntry {
        std::uint64_t serial;
        GameObject* object;  // null: removed
    };
    struct TagList {
        std::vector<TagEntry> entries;
        std::size_t holes = 0;
    };
    using TagIndex = std::unordered_map<std::string, TagList, TagHash, std::equal_to<>>;

    struct TickList {
        std::vector<Component*> items;
        std::size_t holes = 0;
    };

    void Awake(Component& c);
    void QueueStart(Component& c);
    void RunPendingStarts();
    void AddTicks(Component& c);
    void RemoveTicks(Component& c);
    void RunTicks(int kind);
    void RunStage(FrameStage stage);
    void CompactTicks();
    void FlushDestroyed();
    void DestroyTreeNow(GameObject& root);
    void DestroyComponentNow(Component& c);
    void SendDestroyCallbacks(Component& c);
    void SendDisableForDestroy(Component& c);
    void SendDestroy(Component& c);
    void ForgetStart(Component& c);
    void Untag(GameObject& o, std::string_view tag);
    void EndBuild();

    Time time_;
    JobScheduler jobs_;
    AsyncScheduler async_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; holes until compacted
    std::size_t liveObjects_ = 0;
    std::uint64_t nextSerial_ = 0;
    std::size_t objectHoles_ = 0;
    // Per tag, the objects carrying it in creation order, dying ones too until they are freed:
    // tag lookups run every frame and would otherwise walk every object. Untagged objects, the
    // most, are left out; a lookup of the untagged walks them all.
    TagIndex tagged_;
    TickList ticks_[3];
    std::vector<Component*> pendingStart_, startDrain_;
    std::vector<Handle> destroyObjects_, destroyComponents_, destroyDrain_;
    std::vector<GameObject*> treeScratch_;
    int buildDepth_ = 0;
    std::vector<Component*> buildComponents_;
    std::vector<GameObject*> buildObjects_;
    std::vector<std::unique_ptr<SceneService>> services_;  // by service id
    std::vector<std::size_t> serviceOrder_;                 // ids as made; torn down last made first
    std::vector<SceneService*> stageHandlers_[int(FrameStage::Count)];
    std::function<double()> realClock_;
    std::function<void()> renderHook_;
    bool quitting_ = false;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class T>
void Scene::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    for (const auto& o : objects_) {
        if (!o || o->dying_ || (!includeInactive && !o->ActiveInHierarchy())) continue;
        o->GetComponents<T>(out);
    }
}

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (const auto& o : objects_) {
        if (!o || o->dying_ || (!includeInactive && !o->ActiveInHierarchy())) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T& Scene::Service() {
    const std::size_t id = detail::ServiceId<T>();
    if (id < services_.size() && services_[id]) return static_cast<T&>(*services_[id]);
    // Made before it is filed: its constructor may ask for other services, growing the table.
    auto made = std::make_unique<T>(*this);
    T& service = *made;
    if (id >= services_.size()) services_.resize(id + 1);
    services_[id] = std::move(made);
    serviceOrder_.push_back(id);
    return service;
}

template <class T>
T* Scene::FindService() const {
    const std::size_t id = detail::ServiceId<T>();
    return id < services_.size() ? static_cast<T*>(services_[id].get()) : nullptr;
}

}  // namespace engine
