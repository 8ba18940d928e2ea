#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>

#include "engine/core/LargePages.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Every call into game code goes through here: an exception ends that call only.
template <class F>
void Guarded(const char* what, const std::string& objectName, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(objectName + "." + what + ": " + e.what());
    } catch (...) {
        Log::Error(objectName + "." + what + ": unknown error");
    }
}

constexpr unsigned kTickBits[3] = {1, 2, 4};  // Component::kUpdate, kFixedUpdate, kLateUpdate
constexpr const char* kTickNames[3] = {"Update", "FixedUpdate", "LateUpdate"};
}  // namespace

namespace {
constexpr std::size_t kMinHolesToCompact = 32;
constexpr std::size_t kPrefetchAhead = 4;
}  // namespace

std::size_t detail::NextServiceId() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

Scene::Scene() : jobs_(time_) {}

Scene::~Scene() {
    for (auto& o : objects_)
        if (o && !o->GetTransform().Parent()) Destroy(*o);
    FlushDestroyed();
    jobs_.StopAll();
    // A service made later may use one made earlier; one a teardown makes again goes next.
    while (!serviceOrder_.empty()) {
        const std::size_t id = serviceOrder_.back();
        serviceOrder_.pop_back();
        services_[id].reset();
    }
    services_.clear();
}

// Building -------------------------------------------------------------------------------------

Scene::BuildScope::BuildScope(Scene& scene) : scene_(scene) { ++scene_.buildDepth_; }
Scene::BuildScope::~BuildScope() {
    if (--scene_.buildDepth_ == 0) scene_.EndBuild();
}

void Scene::Load(const std::function<void(Scene&)>& build) {
    BuildScope scope(*this);
    build(*this);
}

void Scene::EndBuild() {
    // Everything built is in place before the first awake, so awake may look at the whole tree.
    std::vector<GameObject*> objects;
    std::vector<Component*> components;
    objects.swap(buildObjects_);
    components.swap(buildComponents_);
    for (GameObject* o : objects) o->constructing_ = false;
    for (Component* c : components) {
        if (c->dying_ || c->awake_) continue;
        GameObject& o = *c->gameObject_;
        if (!o.activeInHierarchy_ || o.dying_) continue;  // awakes when first activated
        Awake(*c);
        RefreshComponent(*c);
    }
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject& o = *objects_.back();
    o.sceneIndex_ = objects_.size() - 1;
    o.serial_ = nextSerial_++;
    ++liveObjects_;
    o.activeInHierarchy_ = true;
    if (buildDepth_ > 0) {
        o.constructing_ = true;
        buildObjects_.push_back(&o);
    }
    if (parent) o.GetTransform().SetParent(parent, false);
    return o;
}

void Scene::OnComponentAdded(Component& c) {
    GameObject& o = *c.gameObject_;
    if (o.constructing_) {
        buildComponents_.push_back(&c);
        return;
    }
    if (!o.activeInHierarchy_ || o.dying_) return;
    Awake(c);
    RefreshComponent(c);
}

// Lifecycle ------------------------------------------------------------------------------------

void Scene::Awake(Component& c) {
    c.awake_ = true;
    Guarded("Awake", c.Name(), [&] { c.Awake(); });
}

void Scene::RefreshComponent(Component& c) {
    const GameObject& o = *c.gameObject_;
    const bool want = c.enabled_ && c.awake_ && !c.dying_ && !o.dying_ && !o.constructing_ && o.activeInHierarchy_;
    if (want == c.activeAndEnabled_) return;
    c.activeAndEnabled_ = want;
    if (want) {
        Guarded("OnEnable", c.Name(), [&] { c.OnEnable(); });
        if (!c.activeAndEnabled_) return;  // OnEnable turned it off again; that call did the rest
        if (c.started_)
            AddTicks(c);
        else
            QueueStart(c);
    } else {
        RemoveTicks(c);
        Guarded("OnDisable", c.Name(), [&] { c.OnDisable(); });
    }
}

void Scene::RefreshActive(GameObject& o) {
    const Transform* parent = o.GetTransform().Parent();
    const bool now = o.activeSelf_ && !o.dying_ && (!parent || parent->GetGameObject().activeInHierarchy_);
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    if (!o.constructing_) {
        // By index: callbacks may add components. A callback that flips the object again has
        // already handled the rest of it, so stop here.
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            if (o.activeInHierarchy_ != now) return;
            Component& c = *o.components_[i];
            if (now) {
                if (!c.awake_) {
                    Awake(c);
                    if (o.activeInHierarchy_ != now) return;
                }
                RefreshComponent(c);
            } else {
                RefreshComponent(c);
                jobs_.StopAllOf(&c, false);
            }
        }
    }
    const auto& children = o.GetTransform().Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (o.activeInHierarchy_ != now) return;
        RefreshActive(children[i]->GetGameObject());
    }
}

void Scene::QueueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
}

void Scene::ForgetStart(Component& c) {
    if (!c.startQueued_) return;
    for (auto* list : {&pendingStart_, &startDrain_})
        for (Component*& p : *list)
            if (p == &c) p = nullptr;
    c.startQueued_ = false;
}

void Scene::RunPendingStarts() {
    // Starts may create objects whose own starts then run in this same pass.
    while (!pendingStart_.empty()) {
        startDrain_.swap(pendingStart_);
        for (std::size_t i = 0; i < startDrain_.size(); ++i) {
            Component* c = startDrain_[i];
            if (!c) continue;
            c->startQueued_ = false;
            if (!c->activeAndEnabled_ || c->started_) continue;  // queued again when enabled again
            c->started_ = true;
            Guarded("Start", c->Name(), [&] { c->Start(); });
            if (c->activeAndEnabled_) AddTicks(*c);
        }
        startDrain_.clear();
    }
}

void Scene::AddTicks(Component& c) {
    for (int k = 0; k < 3; ++k) {
        if (!(c.ticks_ & kTickBits[k]) || c.tickIndex_[k] >= 0) continue;
        c.tickIndex_[k] = int(ticks_[k].items.size());
        ticks_[k].items.push_back(&c);
    }
}

void Scene::RemoveTicks(Component& c) {
    for (int k = 0; k < 3; ++k) {
        if (c.tickIndex_[k] < 0) continue;
        ticks_[k].items[std::size_t(c.tickIndex_[k])] = nullptr;
        ++ticks_[k].holes;
        c.tickIndex_[k] = -1;
    }
}

void Scene::CompactTicks() {
    for (int k = 0; k < 3; ++k) {
        TickList& list = ticks_[k];
        // As for objects: compact once the holes are a quarter of the list, not every frame.
        if (list.holes <= kMinHolesToCompact || list.holes * 4 <= list.items.size()) continue;
        std::size_t w = 0;
        for (Component* c : list.items) {
            if (!c) continue;
            c->tickIndex_[k] = int(w);
            list.items[w++] = c;
        }
        list.items.resize(w);
        list.holes = 0;
    }
}

void Scene::RunTicks(int kind) {
    TickList& list = ticks_[kind];
    // Components that start ticking during the pass wait for the next one.
    const std::size_t count = list.items.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Components of a crowd lie all over memory: ask for one well ahead (three lines: a
        // block need not start on a line), and a few places ahead, once it has come, for what
        // its tick will read, so that their cache misses overlap instead of coming one after
        // the other.
        if (i + 2 * kPrefetchAhead < count) PrefetchLines(list.items[i + 2 * kPrefetchAhead], 3);
        if (i + kPrefetchAhead < count)
            if (const Component* ahead = list.items[i + kPrefetchAhead]) ahead->PrefetchTick();
        Component* c = list.items[i];
        if (!c) continue;
        try {
            switch (kind) {
                case 0: c->Update(); break;
                case 1: c->FixedUpdate(); break;
                default: c->LateUpdate(); break;
            }
        } catch (const std::exception& e) {
            Log::Error(c->Name() + "." + kTickNames[kind] + ": " + e.what());
        } catch (...) {
            Log::Error(c->Name() + "." + kTickNames[kind] + ": unknown error");
        }
    }
}

void Scene::AddStageHandler(FrameStage stage, SceneService& service) {
    stageHandlers_[int(stage)].push_back(&service);
}

void Scene::RunStage(FrameStage stage) {
    for (SceneService* s : stageHandlers_[int(stage)]) {
        try {
            s->OnStage(stage);
        } catch (const std::exception& e) {
            Log::Error(std::string("Scene service: ") + e.what());
        }
    }
}

// Destruction ----------------------------------------------------------------------------------

void Scene::Destroy(GameObject& o) {
    if (o.destroyQueued_ || o.dying_) return;
    o.destroyQueued_ = true;
    destroyObjects_.push_back(o.GetHandle());
    o.GetTransform().NotifyOwnWatcher();  // what it stands for in a service leaves now
}

void Scene::Destroy(Component& c) {
    if (c.destroyQueued_ || c.dying_) return;
    c.destroyQueued_ = true;
    destroyComponents_.push_back(c.GetHandle());
}

void Scene::SendDisableForDestroy(Component& c) {
    if (!c.activeAndEnabled_) return;
    c.activeAndEnabled_ = false;
    RemoveTicks(c);
    Guarded("OnDisable", c.Name(), [&] { c.OnDisable(); });
}

void Scene::SendDestroy(Component& c) {
    jobs_.StopAllOf(&c, true);
    if (c.awake_) Guarded("OnDestroy", c.Name(), [&] { c.OnDestroy(); });
    jobs_.StopAllOf(&c, true);  // in case OnDestroy started one
    ForgetStart(c);
}

void Scene::SendDestroyCallbacks(Component& c) {
    SendDisableForDestroy(c);
    SendDestroy(c);
}

void Scene::DestroyComponentNow(Component& c) {
    if (c.dying_) return;
    c.dying_ = true;
    SendDestroyCallbacks(c);
    GameObject& owner = *c.gameObject_;
    auto& list = owner.components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &c) {
            list.erase(it);  // frees the component
            owner.triggerListenersValid_ = false;
            break;
        }
    }
}

void Scene::DestroyTreeNow(GameObject& root) {
    // Callbacks for the whole tree first (pre-order), then free it, so OnDestroy may still look
    // at parents and children. Repeat while callbacks add children to the dying tree.
    auto collect = [this](GameObject& top) {
        treeScratch_.clear();
        treeScratch_.push_back(&top);
        for (std::size_t i = 0; i < treeScratch_.size(); ++i)
            for (Transform* child : treeScratch_[i]->GetTransform().Children()) treeScratch_.push_back(&child->GetGameObject());
    };
    for (bool more = true; more;) {
        more = false;
        collect(root);
        std::vector<GameObject*> fresh;
        for (GameObject* o : treeScratch_)
            if (!o->dying_) fresh.push_back(o);
        if (fresh.empty()) break;
        more = true;
        for (GameObject* o : fresh) o->dying_ = true;
        // The whole tree is disabled before anything in it is destroyed, so that a disable or
        // destroy call still finds its siblings and children in place.
        std::vector<Component*> dying;
        for (GameObject* o : fresh)
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                if (c.dying_) continue;
                c.dying_ = true;
                dying.push_back(&c);
            }
        for (Component* c : dying) SendDisableForDestroy(*c);
        for (Component* c : dying) SendDestroy(*c);
    }
    collect(root);
    if (Transform* parent = root.GetTransform().Parent()) {
        root.GetTransform().AddWatchedToAncestors(-int(root.GetTransform().watchedBelow_));
        auto& siblings = parent->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &root.GetTransform()));
        root.GetTransform().parent_ = nullptr;
        root.GetTransform().MarkWorldStale();
    }
    for (GameObject* o : treeScratch_) {
        for (auto& c : o->components_) ForgetStart(*c);
    }
    // Free leaves first; no destructor looks at its neighbours, but order keeps it obvious.
    std::vector<GameObject*> doomed(treeScratch_.rbegin(), treeScratch_.rend());
    for (GameObject* o : doomed) {
        Untag(*o, o->tag_);
        objects_[o->sceneIndex_].reset();
        ++objectHoles_;
        --liveObjects_;
    }
}

void Scene::FlushDestroyed() {
    // OnDestroy may destroy more; keep going until nothing is queued.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        destroyDrain_.clear();
        destroyDrain_.swap(destroyComponents_);
        for (Handle h : destroyDrain_)
            if (auto* c = dynamic_cast<Component*>(Object::Resolve(h))) DestroyComponentNow(*c);
        destroyDrain_.clear();
        destroyDrain_.swap(destroyObjects_);
        for (Handle h : destroyDrain_)
            if (auto* o = dynamic_cast<GameObject*>(Object::Resolve(h)); o && !o->dying_) DestroyTreeNow(*o);
        destroyDrain_.clear();
    }
    CompactTicks();
    // Holes are skipped by every walk; closing them costs a pass over all objects, so it waits
    // until they are a quarter of the list (a busy store destroys something every frame).
    if (objectHoles_ > kMinHolesToCompact && objectHoles_ * 4 > objects_.size()) {
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
        for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = i;
        objectHoles_ = 0;
    }
}

// Lookup ---------------------------------------------------------------------------------------

namespace {
bool EarlierEntry(const auto& entry, std::uint64_t serial) { return entry.serial < serial; }
}  // namespace

void Scene::OnTagChanged(GameObject& o, std::string_view oldTag) {
    Untag(o, oldTag);
    if (o.tag_ == GameObject::kUntagged) return;
    auto it = tagged_.find(std::string_view(o.tag_));
    if (it == tagged_.end()) it = tagged_.emplace(o.tag_, TagList{}).first;
    auto& list = it->second.entries;
    // Usually the newest object: the end of the list.
    auto at = list.empty() || list.back().serial < o.serial_
                  ? list.end()
                  : std::lower_bound(list.begin(), list.end(), o.serial_, EarlierEntry<TagEntry>);
    list.insert(at, TagEntry{o.serial_, &o});
}

void Scene::Untag(GameObject& o, std::string_view tag) {
    if (tag == GameObject::kUntagged) return;
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return;
    TagList& list = it->second;
    auto at = std::lower_bound(list.entries.begin(), list.entries.end(), o.serial_, EarlierEntry<TagEntry>);
    if (at == list.entries.end() || at->object != &o) return;
    at->object = nullptr;
    if (++list.holes * 2 > list.entries.size()) {
        std::erase_if(list.entries, [](const TagEntry& e) { return !e.object; });
        list.holes = 0;
    }
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    if (tag == GameObject::kUntagged) {
        for (const auto& o : objects_)
            if (o && !o->dying_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
        return nullptr;
    }
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return nullptr;
    for (const TagEntry& e : it->second.entries)
        if (e.object && !e.object->dying_ && e.object->activeInHierarchy_) return e.object;
    return nullptr;
}

void Scene::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    if (tag == GameObject::kUntagged) {
        for (const auto& o : objects_)
            if (o && !o->dying_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
        return;
    }
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return;
    for (const TagEntry& e : it->second.entries)
        if (e.object && !e.object->dying_ && e.object->activeInHierarchy_) out.push_back(e.object);
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    FindGameObjectsWithTag(tag, out);
    return out;
}

GameObject* Scene::Find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o && !o->dying_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
    return nullptr;
}

// The frame ------------------------------------------------------------------------------------

void Scene::Step(float frameTime) {
    Time& t = time_;
    const float dt = frameTime > 0 ? frameTime : 0;
    ++t.frameCount_;
    t.unscaledDeltaTime_ = dt;
    t.deltaTime_ = std::min(dt, t.maximumDeltaTime_) * t.timeScale_;
    t.unscaledTime_ += dt;
    t.realTime_ = realClock_ ? realClock_() : t.realTime_ + dt;
    t.time_ += t.deltaTime_;
    async_.SetNow(t.realTime_);

    // 0. input queued since the last frame, so this frame's ticks already see it
    RunPendingStarts();
    RunStage(FrameStage::Input);

    // 1. physics steps
    RunPendingStarts();
    while (t.fixedTime_ + t.fixedDeltaTime_ <= t.time_ + kTimeEpsilon) {
        t.fixedTime_ += t.fixedDeltaTime_;
        t.inFixedStep_ = true;
        RunPendingStarts();
        RunTicks(1);
        RunStage(FrameStage::PhysicsStep);
        jobs_.ResumePhysicsStep();
        t.inFixedStep_ = false;
    }

    // 2. frame ticks
    RunPendingStarts();
    RunTicks(0);

    // 3. jobs, then async continuations
    jobs_.ResumeFrame();
    async_.Pump(t.realTime_);

    // 4. agents, tweens, animators
    RunStage(FrameStage::Navigation);
    RunStage(FrameStage::Tweens);
    RunStage(FrameStage::Animators);

    // 5. late ticks (the camera follows here)
    RunTicks(2);

    // 6. nothing destroyed this frame is drawn
    FlushDestroyed();

    // 7. render
    RunStage(FrameStage::Render);
    if (renderHook_) Guarded("Render", "Scene", renderHook_);

    // 8. end of frame
    jobs_.ResumeEndOfFrame();
    FlushDestroyed();
    KeepLargePages();
}

void Scene::Quit() {
    quitting_ = true;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!o || o->dying_ || !o->activeInHierarchy_) continue;
        for (std::size_t k = 0; k < o->components_.size(); ++k) {
            Component& c = *o->components_[k];
            if (c.awake_ && !c.dying_) Guarded("OnApplicationQuit", c.Name(), [&] { c.OnApplicationQuit(); });
        }
    }
}

}  // namespace engine
