#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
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
constexpr std::uint8_t kQueued = 1, kMoved = 2, kFootprintStale = 4;
constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
constexpr std::size_t kPrefetchAhead = 4;
// How far a volume may move before it is filed again: a walker takes several steps to cross it,
// and its neighbours in reach grow by little.
constexpr float kFileMargin = 0.3f;

Aabb Widened(const Aabb& b) {
    const Vector3 m{kFileMargin, kFileMargin, kFileMargin};
    return {b.min - m, b.max + m};
}

bool Inside(const Aabb& inner, const Aabb& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.min.z >= outer.min.z &&
           inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}
}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) { scene.AddStageHandler(FrameStage::PhysicsStep, *this); }

PhysicsWorld::~PhysicsWorld() {
    for (Slot& s : colliders_)
        if (s.collider) {
            s.collider->world_ = nullptr;
            s.collider->seq_ = 0;
        }
    for (Watched& w : watches_)
        if (w.transform) w.transform->SetWatcher(nullptr, 0);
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
    shapes_.emplace_back();
    bounds_.emplace_back();
    filed_.emplace_back();
    near_.emplace_back();
    footprints_.emplace_back();
    live_.push_back(0);
    state_.push_back(0);
    objects_.push_back(&c.GetGameObject());
    seqs_.push_back(c.seq_);
    Watch(c);
    Queue(c.slot_);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c.seq_ == 0) return;
    const std::uint32_t slot = c.slot_;
    Unwatch(c);
    grid_.Remove(slot);
    DropNear(slot);
    if (live_[slot] == kPresent) --solidCount_, ++solidsVersion_;
    live_[slot] = 0;
    objects_[slot] = nullptr;
    colliders_[slot] = {};
    ++colliderHoles_;
    c.seq_ = 0;
}

void PhysicsWorld::Watch(Collider& c) {
    Transform& t = c.GetTransform();
    // Volumes on one object share the record of its transform.
    if (t.Watcher() == this) {
        c.watch_ = t.WatchKey();
        watches_[c.watch_].more.push_back(c.slot_);
        return;
    }
    std::uint32_t key = 0;
    if (!freeWatches_.empty()) {
        key = freeWatches_.back();
        freeWatches_.pop_back();
    } else {
        key = std::uint32_t(watches_.size());
        watches_.emplace_back();
    }
    Watched& w = watches_[key];
    w.transform = &t;
    w.first = c.slot_;
    w.any = true;
    w.more.clear();
    c.watch_ = key;
    t.SetWatcher(this, key);
}

void PhysicsWorld::Unwatch(Collider& c) {
    Watched& w = watches_[c.watch_];
    if (w.first == c.slot_) {
        w.any = !w.more.empty();
        if (w.any) {
            w.first = w.more.front();
            w.more.erase(w.more.begin());
        }
    } else {
        std::erase(w.more, c.slot_);
    }
    if (w.any) return;
    if (w.transform) w.transform->SetWatcher(nullptr, 0);
    w.transform = nullptr;
    freeWatches_.push_back(c.watch_);
}

void PhysicsWorld::OnTransformChanged(std::uint32_t key) {
    const Watched& w = watches_[key];
    if (!w.any) return;
    Queue(w.first);
    for (std::uint32_t slot : w.more) Queue(slot);
}

void PhysicsWorld::Queue(std::uint32_t slot) {
    if (state_[slot] & kQueued) return;
    state_[slot] |= kQueued;
    queued_.push_back(slot);
}

void PhysicsWorld::Register(CharacterBody& b) {
    b.world_ = this;
    b.atRest_ = false;
    if (std::find(bodies_.begin(), bodies_.end(), &b) == bodies_.end()) bodies_.push_back(&b);
}

void PhysicsWorld::Unregister(CharacterBody& b) { std::erase(bodies_, &b); }

void PhysicsWorld::Register(HingeJoint& h) {
    h.world_ = this;
    if (std::find(hinges_.begin(), hinges_.end(), &h) == hinges_.end()) hinges_.push_back(&h);
}

void PhysicsWorld::Unregister(HingeJoint& h) { std::erase(hinges_, &h); }

void PhysicsWorld::Compact() {
    // Holes cost nothing in a step, so the list is closed up only once they are many; the grid
    // is then filed again under the new places.
    if (colliderHoles_ == 0 || colliderHoles_ * 2 < colliders_.size()) return;
    std::vector<std::uint32_t> to(colliders_.size(), kNoSlot);
    std::size_t w = 0;
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        const Slot s = colliders_[i];
        if (!s.collider) continue;
        s.collider->slot_ = std::uint32_t(w);
        to[i] = std::uint32_t(w);
        if (w != i) {
            colliders_[w] = s;
            shapes_[w] = shapes_[i];
            bounds_[w] = bounds_[i];
            filed_[w] = filed_[i];
            footprints_[w] = footprints_[i];
            live_[w] = live_[i];
            state_[w] = state_[i];
            objects_[w] = objects_[i];
            seqs_[w] = seqs_[i];
        }
        ++w;
    }
    shapes_.resize(w);
    bounds_.resize(w);
    filed_.resize(w);
    near_.resize(w);  // found afresh under the new places by RebuildGrid below
    footprints_.resize(w);
    live_.resize(w);
    state_.resize(w);
    objects_.resize(w);
    seqs_.resize(w);
    colliders_.resize(w);
    colliderHoles_ = 0;
    auto remap = [&to](std::vector<std::uint32_t>& list) {
        std::size_t k = 0;
        for (std::uint32_t slot : list)
            if (to[slot] != kNoSlot) list[k++] = to[slot];
        list.resize(k);
    };
    remap(queued_);
    remap(moved_);
    for (Pair& p : pairs_) {
        p.slotA = to[p.slotA];
        p.slotB = to[p.slotB];
    }
    for (Watched& watched : watches_) {
        if (!watched.any) continue;
        watched.first = to[watched.first];
        for (std::uint32_t& slot : watched.more) slot = to[slot];
    }
    RebuildGrid();
}

bool PhysicsWorld::Participates(const Collider* c, std::uint32_t seq) {
    if (!c || c->seq_ != seq) return false;
    const GameObject& o = c->GetGameObject();
    return o.ActiveInHierarchy() && !o.IsDestroyQueued();
}

bool PhysicsWorld::ParticipatesAt(std::uint32_t slot, std::uint32_t seq) const {
    if (slot >= colliders_.size()) return false;  // gone in a compaction
    const Slot& s = colliders_[slot];
    if (!s.collider || s.seq != seq) return false;
    if (live_[slot] && !(state_[slot] & kQueued)) return true;
    return Participates(s.collider, seq);
}

// The step ----------------------------------------------------------------------------------------

void PhysicsWorld::Step() {
    const float dt = scene_.GetTime().FixedDeltaTime();
    Compact();
    StepHinges(dt);
    Refresh();  // the leaves the hinges posed, and whatever moved since the last step
    StepBodies();
    Refresh();  // the pushed bodies
    FindTriggerPairs();
    CollectEvents();
    Dispatch();
}

void PhysicsWorld::StepHinges(float dt) {
    for (HingeJoint* h : hinges_) h->Step(dt, bodies_);
}

void PhysicsWorld::Refresh() {
    for (std::size_t k = 0; k < queued_.size(); ++k) {
        // The volumes that moved lie all over memory: ask for one a few places ahead (its
        // collider, its object and pose) while this one is read, so that the misses overlap.
        if (k + kPrefetchAhead < queued_.size()) {
            const std::uint32_t ahead = queued_[k + kPrefetchAhead];
            PrefetchLines(colliders_[ahead].collider);
            PrefetchLines(objects_[ahead]);
            // And its entries in the step's own tables, which a slot's turn writes or compares.
            PrefetchLines(&shapes_[ahead], 1, true);
            PrefetchLines(&bounds_[ahead], 1, true);
            PrefetchLines(&filed_[ahead], 1);
        }
        const std::uint32_t slot = queued_[k];
        state_[slot] &= std::uint8_t(~kQueued);
        Collider* c = colliders_[slot].collider;
        if (!c) continue;
        if (live_[slot] == kPresent) --solidCount_, ++solidsVersion_;
        if (!Participates(c, colliders_[slot].seq)) {
            // Queued for destruction: out of the grid; it does not come back.
            live_[slot] = 0;
            grid_.Remove(slot);
            DropNear(slot);
        } else {
            shapes_[slot] = c->ComputeWorldShape();
            bounds_[slot] = shapes_[slot].Bounds();
            const std::uint8_t was = live_[slot];
            live_[slot] = c->isTrigger ? kPresent | kTrigger : kPresent;
            if (!c->isTrigger) {
                state_[slot] |= kFootprintStale;  // worked out when a body comes near
                ++solidCount_;
                ++solidsVersion_;
            }
            if (!grid_.IsBuilt())
                filed_[slot] = Widened(bounds_[slot]);  // filed with all others when the grid is built
            else if (was != live_[slot] || !grid_.Has(slot) || !Inside(bounds_[slot], filed_[slot]))
                Refile(slot);
        }
        if (!(state_[slot] & kMoved)) {
            state_[slot] |= kMoved;
            moved_.push_back(slot);
        }
    }
    queued_.clear();
    // Cells sized for far fewer volumes than there are now would fill up: sized again.
    const std::size_t filed = grid_.Count();
    if (!grid_.IsBuilt() || filed > 2 * grid_.BuiltFor() + 64) RebuildGrid();
}

void PhysicsWorld::Refile(std::uint32_t slot) {
    filed_[slot] = Widened(bounds_[slot]);
    grid_.Place(slot, filed_[slot]);
    queryScratch_.clear();
    grid_.Query(filed_[slot], queryScratch_);
    std::vector<std::uint32_t>& fresh = nearScratch_;
    fresh.clear();
    for (std::uint32_t x : queryScratch_)
        if (x != slot && EitherTrigger(slot, x)) fresh.push_back(x);
    // Mostly the same neighbours as before: only those that came or went hear of it, so a walker
    // filed again does not touch the lists of all around it.
    std::vector<std::uint32_t>& mine = near_[slot];
    std::sort(fresh.begin(), fresh.end());
    std::sort(mine.begin(), mine.end());
    std::size_t a = 0, b = 0;
    while (a < mine.size() || b < fresh.size()) {
        if (b == fresh.size() || (a < mine.size() && mine[a] < fresh[b])) {
            std::erase(near_[mine[a++]], slot);
        } else if (a == mine.size() || fresh[b] < mine[a]) {
            near_[fresh[b++]].push_back(slot);
        } else {
            ++a, ++b;
        }
    }
    mine.swap(fresh);
}

bool PhysicsWorld::EitherTrigger(std::uint32_t a, std::uint32_t b) const {
    return ((live_[a] | live_[b]) & kTrigger) != 0;
}

void PhysicsWorld::DropNear(std::uint32_t slot) {
    for (std::uint32_t x : near_[slot]) std::erase(near_[x], slot);
    near_[slot].clear();
}

void PhysicsWorld::RebuildGrid() {
    grid_.Rebuild(filed_, live_);
    for (auto& list : near_) list.clear();
    for (std::uint32_t d = 0; d < live_.size(); ++d) {
        if (!live_[d]) continue;
        queryScratch_.clear();
        grid_.Query(filed_[d], queryScratch_);
        for (std::uint32_t x : queryScratch_) {
            if (x <= d || !EitherTrigger(d, x)) continue;
            near_[d].push_back(x);
            near_[x].push_back(d);
        }
    }
}

void PhysicsWorld::StepBodies() {
    if (bodies_.empty() || solidCount_ == 0) return;
    // A few characters against the furniture: every solid in turn. Many of both (a big store,
    // a crowd of staff): the solids near each body, from the grid, so the cost stays about
    // linear.
    const bool useGrid = bodies_.size() * solidCount_ > 512;
    std::vector<std::uint32_t>& all = solidsScratch_;
    if (!useGrid) {
        all.clear();
        for (std::uint32_t i = 0; i < colliders_.size(); ++i)
            if (live_[i] == kPresent) all.push_back(i);
    }
    for (std::size_t k = 0; k < bodies_.size(); ++k) {
        if (k + kPrefetchAhead < bodies_.size()) PrefetchLines(bodies_[k + kPrefetchAhead]);
        CharacterBody* body = bodies_[k];
        if (!body->IsActiveAndEnabled() || body->GetGameObject().IsDestroyQueued()) continue;
        Vector3 c;
        float r, bottom, top;
        body->WorldCylinder(c, r, bottom, top);
        // Standing clear where it stood clear before, with no solid changed since: the pushes
        // would leave it where it is again.
        if (body->atRest_ && body->restSolids_ == solidsVersion_ && body->restCenter_ == c && body->restRadius_ == r &&
            body->restBottom_ == bottom && body->restTop_ == top)
            continue;
        const Transform& own = body->GetTransform();
        float x = c.x, z = c.z;
        if (useGrid) {
            // Pushes move a body by at most a few radii in one step.
            const float reach = 3 * r;
            const Aabb around{{x - reach, bottom, z - reach}, {x + reach, top, z + reach}};
            queryScratch_.clear();
            grid_.Query(around, queryScratch_);
            nearSolids_.clear();
            for (std::uint32_t i : queryScratch_)
                if (live_[i] == kPresent && bounds_[i].Overlaps(around)) nearSolids_.push_back(i);
            std::sort(nearSolids_.begin(), nearSolids_.end());
        }
        const std::vector<std::uint32_t>& near = useGrid ? nearSolids_ : all;
        // Push out of each solid in turn and repeat: corners and neighbouring boxes settle within
        // a few rounds, and a body that is already clear is left exactly where it is.
        for (int round = 0; round < kBodyIterations; ++round) {
            bool moved = false;
            for (std::uint32_t i : near) {
                const Aabb& b = bounds_[i];
                if (b.max.y < bottom || b.min.y > top) continue;
                if (x + r < b.min.x || x - r > b.max.x || z + r < b.min.z || z - r > b.max.z) continue;
                if (colliders_[i].collider->GetTransform().IsChildOf(own)) continue;
                if (state_[i] & kFootprintStale) {
                    footprints_[i] = FootprintOf(shapes_[i]);
                    state_[i] &= std::uint8_t(~kFootprintStale);
                }
                CirclePush push;
                if (!PushCircleOut(footprints_[i], x, z, r, push)) continue;
                x += push.x;
                z += push.z;
                moved = true;
            }
            if (!moved) break;
        }
        body->atRest_ = x == c.x && z == c.z;
        if (body->atRest_) {
            body->restSolids_ = solidsVersion_;
            body->restCenter_ = c;
            body->restRadius_ = r, body->restBottom_ = bottom, body->restTop_ = top;
        } else {
            Transform& t = body->GetTransform();
            t.SetPosition(t.Position() + Vector3{x - c.x, 0, z - c.z});
        }
    }
}

void PhysicsWorld::FindTriggerPairs() {
    current_.clear();
    candidates_.clear();
    carried_.clear();
    // With most volumes moved, one pass of the flat grid over all of them costs less than a
    // search around each moved one. Below half, the search wins: a store's walking figures
    // carry a third of its volumes about, and the pass was the dearer one there.
    const bool most = moved_.size() * 2 > grid_.Count();
    if (mode_ == BroadphaseMode::Grid && most) {
        stepGrid_.Build(bounds_, live_);
        stepGrid_.FindPairs(candidates_, kTrigger);
    } else if (mode_ == BroadphaseMode::Grid) {
        // Pairs with a volume read since the last search, from its neighbours whose bounds it
        // overlaps now; a pair found from both of its sides is kept from the lower one.
        for (std::uint32_t d : moved_) {
            if (!live_[d]) continue;
            const Aabb& box = bounds_[d];
            for (std::uint32_t x : near_[d]) {
                if (!live_[x] || ((state_[x] & kMoved) && x < d) || !EitherTrigger(d, x)) continue;
                if (box.Overlaps(bounds_[x])) candidates_.emplace_back(std::min(d, x), std::max(d, x));
            }
        }
        std::sort(candidates_.begin(), candidates_.end());
        // Two volumes that both stood still overlap as they did.
        for (const Pair& p : pairs_) {
            const std::uint32_t i = p.slotA, j = p.slotB;
            if (i >= colliders_.size() || j >= colliders_.size()) continue;
            if (!colliders_[i].collider || !colliders_[j].collider || colliders_[i].seq != p.seqA ||
                colliders_[j].seq != p.seqB)
                continue;
            if (!live_[i] || !live_[j] || ((state_[i] | state_[j]) & kMoved)) continue;
            carried_.emplace_back(i, j);
        }
    } else {
        for (std::size_t i = 0; i < colliders_.size(); ++i) {
            if (!live_[i]) continue;
            for (std::size_t j = i + 1; j < colliders_.size(); ++j)
                if (live_[j] && (live_[i] | live_[j]) & kTrigger && bounds_[i].Overlaps(bounds_[j]))
                    candidates_.emplace_back(std::uint32_t(i), std::uint32_t(j));
        }
    }
    for (std::uint32_t d : moved_) state_[d] &= std::uint8_t(~kMoved);
    moved_.clear();

    std::size_t k = 0;
    auto carry = [&](const std::pair<std::uint32_t, std::uint32_t>& until) {
        while (k < carried_.size() && carried_[k] < until) current_.push_back(carried_[k++]);
    };
    for (const auto& [i, j] : candidates_) {
        // Volumes of one object are one thing; they never report each other. live_ holds only
        // volumes that take part: leaving the world or being queued for destruction clears it.
        if (objects_[i] == objects_[j]) continue;
        if (!ShapesOverlap(shapes_[i], shapes_[j])) continue;
        carry({i, j});
        current_.emplace_back(i, j);
    }
    carry({kNoSlot, kNoSlot});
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
        return Pair{seqs_[s.first], seqs_[s.second], s.first, s.second};
    };
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < current_.size()) {
        const std::uint64_t next = j < current_.size() ? key(current_[j]) : 0;
        if (j == current_.size() || (i < pairs_.size() && pairs_[i].Key() < next)) {
            const Pair& p = pairs_[i++];
            // Leaving by deactivation, destruction or disabling is silent.
            if (ParticipatesAt(p.slotA, p.seqA) && ParticipatesAt(p.slotB, p.seqB)) events_.push_back({Call::Exit, p});
            continue;
        }
        const auto [sa, sb] = current_[j++];
        nextPairs_.push_back(now({sa, sb}));
        const bool stays = i < pairs_.size() && pairs_[i].Key() == next;
        if (stays) ++i;
        // A lasting overlap that neither side listens to: nothing to call.
        if (stays && !objects_[sa]->HasStayListeners() && !objects_[sb]->HasStayListeners()) continue;
        events_.push_back({stays ? Call::Stay : Call::Enter, nextPairs_.back()});
    }
    pairs_.swap(nextPairs_);
}

void PhysicsWorld::Dispatch() {
    // Callbacks may deactivate, destroy or move anything, or add and remove colliders; the
    // events are already collected and, once any callback has run, both sides are checked again
    // before the next call. Until then the colliders are as collected. Components without
    // trigger calls are passed over. Slots stay put through the step (compaction waits for the
    // next), so an event's sides are found by slot all along.
    std::vector<Event> events;
    events.swap(events_);
    ranCallback_ = false;
    for (const Event& e : events) {
        if (ranCallback_ && (!ParticipatesAt(e.pair.slotA, e.pair.seqA) || !ParticipatesAt(e.pair.slotB, e.pair.seqB)))
            continue;
        // The first-registered side hears first unless the other side asks to go earlier.
        const bool aFirst = SideOrder(e.pair.slotA) <= SideOrder(e.pair.slotB);
        if (Send(e, aFirst)) Send(e, !aFirst);
    }
    events.clear();
    if (events_.empty()) events_.swap(events);  // keep the capacity
}

int PhysicsWorld::SideOrder(std::uint32_t slot) const { return objects_[slot]->TriggerListenerOrder(); }

bool PhysicsWorld::Send(const Event& e, bool toA) {
    // Both sides take part on entry, and after each callback or the call stops.
    static constexpr const char* kNames[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
    const Call call = e.call;
    const std::uint32_t own = toA ? e.pair.slotA : e.pair.slotB, far = toA ? e.pair.slotB : e.pair.slotA;
    for (std::size_t k = 0;; ++k) {
        // Read again each time: a callback may add a component, which joins at the end.
        const GameObject& side = *objects_[own];
        if (call == Call::Stay && !side.HasStayListeners()) return true;
        const std::vector<Component*>& listeners = call == Call::Stay ? side.StayListeners() : side.TriggerListeners();
        if (k >= listeners.size()) return true;
        Component& target = *listeners[k];
        Collider& other = *colliders_[far].collider;
        Guarded(kNames[int(call)], target, [&] {
            switch (call) {
                case Call::Enter: target.OnTriggerEnter(other); break;
                case Call::Stay: target.OnTriggerStay(other); break;
                case Call::Exit: target.OnTriggerExit(other); break;
            }
        });
        ranCallback_ = true;
        if (!ParticipatesAt(e.pair.slotA, e.pair.seqA) || !ParticipatesAt(e.pair.slotB, e.pair.seqB)) return false;
    }
}

// Queries -----------------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() { Refresh(); }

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
    const Aabb box = shape.Bounds();
    queryScratch_.clear();
    if (mode_ == BroadphaseMode::Grid) {
        grid_.Query(box, queryScratch_);  // filed widened: those in reach of the box, and a few more
        std::sort(queryScratch_.begin(), queryScratch_.end());
        for (std::uint32_t i : queryScratch_)
            if (live_[i] && bounds_[i].Overlaps(box)) accept(i, &shapes_[i]);
    } else {
        for (std::size_t i = 0; i < colliders_.size(); ++i)
            if (live_[i] && bounds_[i].Overlaps(box)) accept(i, &shapes_[i]);
    }
    // Enabled since the last read: not in the grid yet, seen where they are now. They joined
    // after every volume that was read, so the answer stays in registration order.
    for (std::uint32_t i : queued_)
        if (!live_[i] && colliders_[i].collider && !grid_.Has(i)) accept(i, nullptr);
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
