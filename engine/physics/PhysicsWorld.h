#pragma once
// The scene's physics: trigger events, overlap queries, character bodies kept out of solid
// volumes and hinged door leaves. One per scene (scene.Service<PhysicsWorld>()), stepped at the
// PhysicsStep stage of every fixed step.
//
// One step, in order:
//   1. hinges: characters walking into a leaf swing it; motor, damping, limits; the leaf is posed
//   2. character bodies are pushed out of solid volumes on the ground plane
//   3. trigger pairs are found (grid broadphase, exact narrowphase) and compared with the last
//      step; the enter, stay and exit calls are collected, then sent, pair by pair in order of
//      the two colliders' registration, the first-registered side hearing first.
// A collider whose object is deactivated or destroyed, or that is disabled, leaves its pairs
// without an exit; registering again later starts new pairs (a new enter).
//
// Queries see the volumes as of the last physics step, so that a query reads no transforms and
// all queries between two steps agree; colliders enabled since then are seen where they are now.
// SyncTransforms() re-reads every moved transform for the queries at once.
//
// What each volume is in the world is kept from step to step: only volumes whose transform (or
// a parent's) changed are read again, the broadphase grid persists, pairs of two volumes that
// both stood still carry over, and character bodies find the solids near them in the same grid.
// Volumes are filed widened by a margin, each with the list of its neighbours (widened bounds
// overlapping, one of the two a trigger): a volume that moved within its filed bounds is tested
// against its neighbours only, and is filed again, and its neighbours found again, once it
// leaves them. A body that stood clear, with no solid read, added or removed since, is not
// pushed again. A step's cost follows what moves. A collider's own fields are read when it
// joins the world and whenever its transform changes; Collider::MarkChanged() asks for a read
// after changing them.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BroadPhase.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Shapes.h"

namespace engine {

class Collider;
class GameObject;
class CharacterBody;
class HingeJoint;

enum class BroadphaseMode { Grid, AllPairs };

class PhysicsWorld final : public SceneService, private TransformWatcher {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    void OnStage(FrameStage stage) override;
    // One physics step now; the scene calls this once per fixed step.
    void Step();

    // Queries fill `out` (cleared first) with the colliders found, in registration order, and
    // return their number. The pointers are for use right away, not to keep across frames.
    std::size_t OverlapPoint(const Vector3& point, LayerMask mask, std::vector<Collider*>& out,
                             bool includeTriggers = true);
    std::size_t OverlapSphere(const Vector3& center, float radius, LayerMask mask, std::vector<Collider*>& out,
                              bool includeTriggers = true);
    std::size_t OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                           LayerMask mask, std::vector<Collider*>& out, bool includeTriggers = true);
    void SyncTransforms();

    // The all-pairs mode exists to check and to measure the grid against.
    void SetBroadphase(BroadphaseMode mode) { mode_ = mode; }
    BroadphaseMode Broadphase() const { return mode_; }
    std::size_t ColliderCount() const { return colliders_.size() - colliderHoles_; }
    // Pairs with a trigger that overlapped at the last step.
    std::size_t TriggerPairCount() const { return pairs_.size(); }
    Scene& GetScene() const { return scene_; }

private:
    friend class Collider;
    friend class CharacterBody;
    friend class HingeJoint;

    // Both sides by registration and by slot: a pair is checked, and its callbacks found, from
    // the world's own lists, without reading either collider or its object.
    struct Pair {
        std::uint32_t seqA = 0, seqB = 0;
        std::uint32_t slotA = 0, slotB = 0;
        std::uint64_t Key() const { return (std::uint64_t(seqA) << 32) | seqB; }
    };
    enum class Call : std::uint8_t { Enter, Stay, Exit };
    struct Event {
        Call call;
        Pair pair;
    };

    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(CharacterBody& b);
    void Unregister(CharacterBody& b);
    void Register(HingeJoint& h);
    void Unregister(HingeJoint& h);
    void OnTransformChanged(std::uint32_t key) override;
    void Queue(std::uint32_t slot);
    void Watch(Collider& c);
    void Unwatch(Collider& c);

    void Compact();
    void StepHinges(float dt);
    void StepBodies();
    // Reads again the volumes queued since the last read and files them in the grid.
    void Refresh();
    // Files the slot's bounds, widened, and finds its neighbours again.
    void Refile(std::uint32_t slot);
    // The slot's neighbours forget it, and it them.
    void DropNear(std::uint32_t slot);
    // Sizes the grid again for the filed boxes and finds every slot's neighbours.
    void RebuildGrid();
    // Trigger calls come of a pair only when one of the two is a trigger.
    bool EitherTrigger(std::uint32_t a, std::uint32_t b) const;
    void FindTriggerPairs();
    void CollectEvents();
    void Dispatch();
    int SideOrder(std::uint32_t slot) const;
    bool Send(const Event& e, bool toA);
    std::size_t Query(const WorldShape& shape, LayerMask mask, std::vector<Collider*>& out, bool includeTriggers);
    static bool Participates(const Collider* c, std::uint32_t seq);
    // The same answer from the world's lists while nothing about the slot changed since it was
    // last read: leaving by deactivation or disabling unregisters at once, and a destruction
    // queues the slot.
    bool ParticipatesAt(std::uint32_t slot, std::uint32_t seq) const;

    Scene& scene_;
    BroadphaseMode mode_ = BroadphaseMode::Grid;
    std::uint32_t nextSeq_ = 1;

    struct Slot {
        Collider* collider = nullptr;
        std::uint32_t seq = 0;
    };
    std::vector<Slot> colliders_;  // registration order; holes until compacted
    std::size_t colliderHoles_ = 0;
    std::vector<CharacterBody*> bodies_;
    std::vector<std::uint32_t> nearSolids_, solidsScratch_;
    std::vector<HingeJoint*> hinges_;

    // The slots of the colliders on one watched transform, in registration order: the first in
    // place, as most objects have one volume, so that a move is filed without touching the
    // collider or another block.
    struct Watched {
        Transform* transform = nullptr;
        std::uint32_t first = 0;
        bool any = false;
        std::vector<std::uint32_t> more;
    };
    std::vector<Watched> watches_;
    std::vector<std::uint32_t> freeWatches_;

    // Per slot, as last read.
    std::vector<WorldShape> shapes_;
    std::vector<Aabb> bounds_;
    // The bounds as filed in the grid: widened by a margin, so that a volume moving a little is
    // neither filed again nor looked up around, only tested against its neighbours.
    std::vector<Aabb> filed_;
    // Per slot, the slots whose filed bounds overlap its own, one of the two a trigger: every
    // pair that can touch before either is filed again.
    std::vector<std::vector<std::uint32_t>> near_;
    std::vector<Footprint> footprints_;  // solids
    std::vector<std::uint8_t> live_;     // kPresent, plus kTrigger for triggers; 0 when not read or gone
    std::vector<std::uint8_t> state_;    // kQueued, kMoved
    std::vector<const GameObject*> objects_;
    std::vector<std::uint32_t> seqs_;
    std::vector<std::uint32_t> queued_;  // slots to read again
    std::vector<std::uint32_t> moved_;   // slots read since the last pair search
    std::size_t solidCount_ = 0;         // slots read as solids
    std::uint64_t solidsVersion_ = 0;    // moves on whenever a solid is read, joins or leaves
    PersistentGrid grid_;
    UniformGrid stepGrid_;  // built in a step where most volumes moved

    std::vector<std::pair<std::uint32_t, std::uint32_t>> candidates_, carried_;
    std::vector<std::uint32_t> queryScratch_, nearScratch_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> current_;  // slots, as found this step
    std::vector<Pair> pairs_, nextPairs_;
    std::vector<Event> events_;
    bool ranCallback_ = false;  // in this step's dispatch
};

}  // namespace engine
