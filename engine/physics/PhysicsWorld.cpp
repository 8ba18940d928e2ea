#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"

namespace engine {
namespace {
// Same containment as the scene's other callbacks: an exception ends that call only. The name
// is looked up only when something is logged.
template <class F>
void Guarded(const char* what, const Component& target, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(target.Name() + "." + what + ": " + e.what());
    } catch (...) {
        Log::Error(target.Name() + "." + what + ": unknown error");
    }
}

constexpr int kBodyIterations = 4;
constexpr std::uint8_t kPresent = 1, kTrigger = 2;
}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) { scene.AddStageHandler(FrameStage::PhysicsStep, *this); }

PhysicsWorld::~PhysicsWorld() {
    for (Slot& s : colliders_)
        if (s.collider) {
            s.collider->world_ = nullptr;
            s.collider->seq_ = 0;
        }
    for (CharacterBody* b : bodies_) b->world_ = nullptr;
    for (HingeJoint* h : hinges_) h->world_ = nullptr;
}

void PhysicsWorld::OnStage(FrameStage stage) {
    if (stage == FrameStage::PhysicsStep) Step();
}

// Membership ------------------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
    if (c.seq_ != 0) return;
    c.world_ = this;
    c.seq_ = nextSeq_++;
    if (nextSeq_ == 0) nextSeq_ = 1;
    c.slot_ = std::uint32_t(colliders_.size());
    colliders_.push_back({&c, c.seq_});
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c.seq_ == 0) return;
    colliders_[c.slot_] = {};
    ++colliderHoles_;
    c.seq_ = 0;
}

void PhysicsWorld::Register(CharacterBody& b) {
    b.world_ = this;
    if (std::find(bodies_.begin(), bodies_.end(), &b) == bodies_.end()) bodies_.push_back(&b);
}

void PhysicsWorld::Unregister(CharacterBody& b) { std::erase(bodies_, &b); }

void PhysicsWorld::Register(HingeJoint& h) {
    h.world_ = this;
    if (std::find(hinges_.begin(), hinges_.end(), &h) == hinges_.end()) hinges_.push_back(&h);
}

void PhysicsWorld::Unregister(HingeJoint& h) { std::erase(hinges_, &h); }

void PhysicsWorld::Compact() {
    if (colliderHoles_ == 0) return;
    std::size_t w = 0;
    for (const Slot& s : colliders_) {
        if (!s.collider) continue;
        s.collider->slot_ = std::uint32_t(w);
        colliders_[w++] = s;
    }
    colliders_.resize(w);
    colliderHoles_ = 0;
    shapesFor_ = 0;  // slots moved; the shapes are read again before use
}

bool PhysicsWorld::Participates(const Collider* c, std::uint32_t seq) {
    if (!c || c->seq_ != seq) return false;
    const GameObject& o = c->GetGameObject();
    return o.ActiveInHierarchy() && !o.IsDestroyQueued();
}

// The step ----------------------------------------------------------------------------------------

void PhysicsWorld::Step() {
    const float dt = scene_.GetTime().FixedDeltaTime();
    Compact();
    StepHinges(dt);
    StepBodies();
    ReadShapes();
    FindTriggerPairs();
    CollectEvents();
    Dispatch();
}

void PhysicsWorld::StepHinges(float dt) {
    for (HingeJoint* h : hinges_) h->Step(dt, bodies_);
}

void PhysicsWorld::StepBodies() {
    if (bodies_.empty()) return;
    solids_.clear();
    solidBounds_.clear();
    for (const Slot& s : colliders_) {
        const Collider* c = s.collider;
        if (!c || c->isTrigger || !Participates(c, s.seq)) continue;
        const WorldShape shape = c->ComputeWorldShape();
        solids_.push_back({FootprintOf(shape), shape.Bounds(), &c->GetTransform()});
        solidBounds_.push_back(solids_.back().bounds);
    }
    if (solids_.empty()) return;
    // A few characters against the furniture: a flat scan. Many of both (a big store, a
    // crowd of staff): a grid over the solids, so the cost stays about linear.
    const bool useGrid = bodies_.size() * solids_.size() > 512;
    if (useGrid) {
        solidFlags_.assign(solids_.size(), 1);
        solidGrid_.Build(solidBounds_, solidFlags_);
    }
    for (CharacterBody* body : bodies_) {
        if (!body->IsActiveAndEnabled() || body->GetGameObject().IsDestroyQueued()) continue;
        Vector3 c;
        float r, bottom, top;
        body->WorldCylinder(c, r, bottom, top);
        const Transform& own = body->GetTransform();
        float x = c.x, z = c.z;
        nearSolids_.clear();
        if (useGrid) {
            // Pushes move a body by at most a few radii in one step.
            const float reach = 3 * r;
            solidGrid_.Query(Aabb{{x - reach, bottom, z - reach}, {x + reach, top, z + reach}}, nearSolids_);
        } else {
            for (std::uint32_t i = 0; i < solids_.size(); ++i) nearSolids_.push_back(i);
        }
        // Push out of each solid in turn and repeat: corners and neighbouring boxes settle within
        // a few rounds, and a body that is already clear is left exactly where it is.
        for (int round = 0; round < kBodyIterations; ++round) {
            bool moved = false;
            for (std::uint32_t i : nearSolids_) {
                const SolidBox& s = solids_[i];
                if (s.bounds.max.y < bottom || s.bounds.min.y > top) continue;
                if (x + r < s.bounds.min.x || x - r > s.bounds.max.x || z + r < s.bounds.min.z || z - r > s.bounds.max.z)
                    continue;
                if (s.transform->IsChildOf(own)) continue;
                CirclePush push;
                if (!PushCircleOut(s.footprint, x, z, r, push)) continue;
                x += push.x;
                z += push.z;
                moved = true;
            }
            if (!moved) break;
        }
        if (x != c.x || z != c.z) {
            Transform& t = body->GetTransform();
            t.SetPosition(t.Position() + Vector3{x - c.x, 0, z - c.z});
        }
    }
}

void PhysicsWorld::ReadShapes() {
    const std::size_t n = colliders_.size();
    shapes_.resize(n);
    bounds_.resize(n);
    live_.assign(n, 0);
    objects_.assign(n, nullptr);
    refs_.resize(n);
    seqs_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        seqs_[i] = colliders_[i].seq;
        Collider* c = colliders_[i].collider;
        if (!Participates(c, colliders_[i].seq)) continue;
        shapes_[i] = c->ComputeWorldShape();
        bounds_[i] = shapes_[i].Bounds();
        live_[i] = c->isTrigger ? kPresent | kTrigger : kPresent;
        objects_[i] = &c->GetGameObject();
        refs_[i] = Ref<Collider>(c);
    }
    shapesFor_ = n;
    if (mode_ == BroadphaseMode::Grid) grid_.Build(bounds_, live_);
}

void PhysicsWorld::FindTriggerPairs() {
    current_.clear();
    if (mode_ == BroadphaseMode::Grid) {
        grid_.FindPairs(candidates_, kTrigger);
    } else {
        candidates_.clear();
        for (std::size_t i = 0; i < shapesFor_; ++i) {
            if (!live_[i]) continue;
            for (std::size_t j = i + 1; j < shapesFor_; ++j)
                if (live_[j] && (live_[i] | live_[j]) & kTrigger && bounds_[i].Overlaps(bounds_[j]))
                    candidates_.emplace_back(std::uint32_t(i), std::uint32_t(j));
        }
    }
    for (const auto& [i, j] : candidates_) {
        // Volumes of one object are one thing; they never report each other.
        if (objects_[i] == objects_[j]) continue;
        if (!ShapesOverlap(shapes_[i], shapes_[j])) continue;
        current_.emplace_back(i, j);
    }
}

void PhysicsWorld::CollectEvents() {
    // Both lists are sorted by (first, second) registration, so one merge tells the three apart.
    // The pairs found this step are on slots, whose registration order is the slot order.
    events_.clear();
    nextPairs_.clear();
    auto key = [this](const std::pair<std::uint32_t, std::uint32_t>& s) {
        return (std::uint64_t(seqs_[s.first]) << 32) | seqs_[s.second];
    };
    auto now = [this](const std::pair<std::uint32_t, std::uint32_t>& s) {
        return Pair{seqs_[s.first], seqs_[s.second], refs_[s.first], refs_[s.second]};
    };
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < current_.size()) {
        const std::uint64_t next = j < current_.size() ? key(current_[j]) : 0;
        if (j == current_.size() || (i < pairs_.size() && pairs_[i].Key() < next)) {
            const Pair& p = pairs_[i++];
            // Leaving by deactivation, destruction or disabling is silent.
            Collider* a = p.a.Get();
            Collider* b = p.b.Get();
            if (Participates(a, p.seqA) && Participates(b, p.seqB)) events_.push_back({Call::Exit, p, a, b});
            continue;
        }
        const auto [sa, sb] = current_[j++];
        nextPairs_.push_back(now({sa, sb}));
        const bool stays = i < pairs_.size() && pairs_[i].Key() == next;
        if (stays) ++i;
        events_.push_back({stays ? Call::Stay : Call::Enter, nextPairs_.back(), colliders_[sa].collider,
                           colliders_[sb].collider});
    }
    pairs_.swap(nextPairs_);
}

void PhysicsWorld::Dispatch() {
    // Callbacks may deactivate, destroy or move anything, or add and remove colliders; the
    // events are already collected and, once any callback has run, both sides are checked again
    // before the next call. Until then the colliders are as collected. Components without
    // trigger calls are passed over.
    std::vector<Event> events;
    events.swap(events_);
    ranCallback_ = false;
    for (const Event& e : events) {
        Collider* a = e.a;
        Collider* b = e.b;
        if (ranCallback_) {
            a = e.pair.a.Get();
            b = e.pair.b.Get();
            if (!Participates(a, e.pair.seqA) || !Participates(b, e.pair.seqB)) continue;
        }
        // The first-registered side hears first unless the other side asks to go earlier.
        const bool aFirst = SideOrder(*a) <= SideOrder(*b);
        if (Send(e, aFirst, a, b)) Send(e, !aFirst, a, b);
    }
    events.clear();
    if (events_.empty()) events_.swap(events);  // keep the capacity
}

int PhysicsWorld::SideOrder(const Collider& c) { return c.GetGameObject().TriggerListenerOrder(); }

bool PhysicsWorld::Send(const Event& e, bool toA, Collider*& a, Collider*& b) {
    // Both sides take part on entry; `a` and `b` follow the checks made after each callback.
    static constexpr const char* kNames[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
    const Call call = e.call;
    for (std::size_t k = 0;; ++k) {
        // Read again each time: a callback may add a component, which joins at the end.
        const std::vector<Component*>& listeners = (toA ? a : b)->GetGameObject().TriggerListeners();
        if (k >= listeners.size()) return true;
        Component& target = *listeners[k];
        Collider& other = *(toA ? b : a);
        Guarded(kNames[int(call)], target, [&] {
            switch (call) {
                case Call::Enter: target.OnTriggerEnter(other); break;
                case Call::Stay: target.OnTriggerStay(other); break;
                case Call::Exit: target.OnTriggerExit(other); break;
            }
        });
        ranCallback_ = true;
        a = e.pair.a.Get();
        b = e.pair.b.Get();
        if (!Participates(a, e.pair.seqA) || !Participates(b, e.pair.seqB)) return false;
    }
}

// Queries -----------------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    Compact();
    ReadShapes();
}

std::size_t PhysicsWorld::Query(const WorldShape& shape, LayerMask mask, std::vector<Collider*>& out,
                                bool includeTriggers) {
    out.clear();
    auto accept = [&](std::size_t i, const WorldShape* known) {
        Collider* c = colliders_[i].collider;
        if (!c || !Participates(c, colliders_[i].seq)) return;
        if (c->isTrigger && !includeTriggers) return;
        if (!mask.Contains(c->Layer())) return;
        if (known) {
            if (ShapesOverlap(*known, shape)) out.push_back(c);
        } else if (ShapesOverlap(c->ComputeWorldShape(), shape)) {
            out.push_back(c);
        }
    };
    const std::size_t known = std::min(shapesFor_, colliders_.size());
    const Aabb box = shape.Bounds();
    if (mode_ == BroadphaseMode::Grid && known > 0 && grid_.Size() == known) {
        grid_.Query(box, queryScratch_);
        for (std::uint32_t i : queryScratch_) accept(i, &shapes_[i]);
    } else {
        for (std::size_t i = 0; i < known; ++i)
            if (live_[i] && bounds_[i].Overlaps(box)) accept(i, &shapes_[i]);
    }
    // Enabled since the last step: not in the grid yet.
    for (std::size_t i = known; i < colliders_.size(); ++i) accept(i, nullptr);
    return out.size();
}

std::size_t PhysicsWorld::OverlapPoint(const Vector3& point, LayerMask mask, std::vector<Collider*>& out,
                                       bool includeTriggers) {
    return Query(WorldShape::Sphere(point, 0), mask, out, includeTriggers);
}

std::size_t PhysicsWorld::OverlapSphere(const Vector3& center, float radius, LayerMask mask,
                                        std::vector<Collider*>& out, bool includeTriggers) {
    if (!(radius >= 0)) throw ArgumentError("radius");
    return Query(WorldShape::Sphere(center, radius), mask, out, includeTriggers);
}

std::size_t PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                                     LayerMask mask, std::vector<Collider*>& out, bool includeTriggers) {
    if (!(halfExtents.x >= 0 && halfExtents.y >= 0 && halfExtents.z >= 0)) throw ArgumentError("halfExtents");
    return Query(WorldShape::Box(center, halfExtents, rotation.Normalized()), mask, out, includeTriggers);
}

}  // namespace engine
