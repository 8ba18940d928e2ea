#include "engine/nav/AgentCrowd.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMovingObstacle.h"

namespace engine::nav_detail {
namespace {
// The last step never quite lands on the goal; this close counts as there.
constexpr float kArriveTolerance = 0.05f;
// An arrived agent pushed this much further away walks back.
constexpr float kPushedAwayMargin = 0.1f;
// A transform further than this from where the stage left it was moved from outside.
constexpr float kTeleportDistance = 1e-3f;
constexpr int kMinCapacity = 8;
// A request this close to the one the agent already follows is the same request: walking agents
// are asked again every frame, and planning anew would throw away the corridor.
constexpr float kSameDestination = 1e-3f;
// Braking never slows below this share of the speed, so the agent does reach its stop.
constexpr float kMinBrakeFraction = 0.2f;
// A moving body further than this from the walkable floor stands where no agent can go.
constexpr float kOffMesh = 0.2f;
// Others within this many radii are avoided; the nearest few of them count.
constexpr float kAvoidRange = 12.0f;
// Passing closer than this share of its radius (beyond touching) counts as meeting.
constexpr float kMeetMargin = 0.5f;
// The corridor is shortened by sight this many radii ahead.
constexpr float kOptimizeRange = 30.0f;
// Corners are looked for again at least this often (frames), and each frame within this many
// radii of the next one, where the turn is made.
constexpr int kCornerRefresh = 8;
constexpr float kCornerNear = 2.0f;
// The last stretch, in radii, over which an agent slows to its stop.
constexpr float kSlowDown = 2.0f;
// The corridor is searched for a shorter way round this often (seconds).
constexpr float kTopologyPeriod = 0.5f;
// Overlaps are pushed apart over this many passes, each taking this share of the overlap.
constexpr int kOverlapPasses = 4;
constexpr float kOverlapShare = 0.7f;
// A push this long means the agent left its line: its corners are looked for again.
constexpr float kPushedOffLine = 1e-3f;
constexpr float kStill = 1e-4f;
// An agent that came no nearer its goal by this much in this many seconds is stalled.
constexpr float kHeadway = 0.1f;
constexpr float kStallSeconds = 1.5f;
// Remaining distance this much longer than the best (a detour, a long push): watched afresh.
constexpr float kWatchAgain = 1.0f;
// Walls are avoided too when someone is near, from the few nearest wall edges, looked up again
// once the agent is this share of its avoidance reach away from where they were found.
constexpr int kMaxWalls = 8;  // what a local boundary holds at most
constexpr float kWallsRefresh = 0.25f;

float ArriveDistance(const NavMeshAgent& agent) { return std::max(agent.StoppingDistance(), kArriveTolerance); }

int CapacityFor(std::size_t count) {
    int capacity = kMinCapacity;
    while (std::size_t(capacity) < count) capacity *= 2;
    return capacity;
}

float Dist2D(float ax, float az, float bx, float bz) { return std::sqrt((ax - bx) * (ax - bx) + (az - bz) * (az - bz)); }

dtObstacleAvoidanceParams AvoidanceParams() {
    // Detour's "medium" adaptive sampling: good enough steering at a fraction of the default's cost.
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.5f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 2;
    return p;
}
}  // namespace

dtCrowdAgentParams MakeCrowdParams(float radius, float height, float speed, float acceleration) {
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = acceleration;
    p.maxSpeed = speed;
    p.collisionQueryRange = radius * kAvoidRange;
    p.pathOptimizationRange = radius * kOptimizeRange;
    p.separationWeight = 0;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

void ConfigureAvoidance(dtCrowd& crowd) {
    const dtObstacleAvoidanceParams params = AvoidanceParams();
    crowd.setObstacleAvoidanceParams(0, &params);
}

AgentCrowd::AgentCrowd() : avoidance_(dtAllocObstacleAvoidanceQuery(), dtFreeObstacleAvoidanceQuery) {
    if (!avoidance_ || !avoidance_->init(kMaxNeighbours, kMaxWalls)) {
        Log::Error("NavigationWorld: the agents' avoidance could not be made");
        avoidance_.reset();
    }
    avoidanceParams_ = AvoidanceParams();
}
AgentCrowd::~AgentCrowd() = default;

bool AgentCrowd::NewCorridor(std::unique_ptr<dtPathCorridor>& corridor) const {
    if (corridor) return true;
    auto made = std::make_unique<dtPathCorridor>();
    if (!made->init(NavPathfinder::kMaxPathPolys + 1)) return false;
    corridor = std::move(made);
    return true;
}

void AgentCrowd::SetMesh(dtNavMesh* mesh, const NavPathfinder* pathfinder, const Vector3& searchExtents) {
    mesh_ = mesh;
    pathfinder_ = pathfinder;
    searchExtents_ = searchExtents;
    for (Body& b : bodies_) b.placed = false;
    for (Record& r : records_) {
        r.placed = false;
        r.resnap = true;
        NavMeshAgent* agent = r.agent.Get();
        r.replan = agent && agent->hasPath_ && !agent->pathPending_;
    }
}

void AgentCrowd::Grow(std::size_t slots) {
    if (slots <= std::size_t(capacity_)) return;
    capacity_ = CapacityFor(slots);
    records_.reserve(std::size_t(capacity_));
    bodies_.reserve(std::size_t(capacity_));
    entries_.reserve(std::size_t(capacity_));
    cellOf_.reserve(std::size_t(capacity_));
    push_.reserve(std::size_t(capacity_));
}

template <class Item, class Owner>
void AgentCrowd::SwapErase(std::vector<Item>& list, std::size_t index, Ref<Owner> Item::*owner) {
    if (index + 1 != list.size()) {
        list[index] = std::move(list.back());
        if (Owner* moved = (list[index].*owner).Get()) moved->slot_ = int(index);
    }
    list.pop_back();
}

void AgentCrowd::EraseRecord(std::size_t index) { SwapErase(records_, index, &Record::agent); }
void AgentCrowd::EraseBody(std::size_t index) { SwapErase(bodies_, index, &Body::body); }

void AgentCrowd::Add(NavMeshAgent& agent) {
    Record r;
    r.agent = Ref<NavMeshAgent>(&agent);
    // Staggered, so that the agents' searches for a shorter way do not all fall on one frame.
    r.topologyTimer = kTopologyPeriod * float(records_.size() % 8) / 8.0f;
    records_.push_back(std::move(r));
    agent.slot_ = int(records_.size()) - 1;
}

void AgentCrowd::Remove(NavMeshAgent& agent) {
    if (agent.slot_ < 0 || std::size_t(agent.slot_) >= records_.size()) return;
    EraseRecord(std::size_t(agent.slot_));
    agent.slot_ = -1;
    agent.ClearPathState();
    agent.velocity_ = {};
    agent.desiredVelocity_ = {};
    agent.isOnNavMesh_ = false;
}

void AgentCrowd::Add(NavMovingObstacle& body) {
    Body b;
    b.body = Ref<NavMovingObstacle>(&body);
    bodies_.push_back(std::move(b));
    body.slot_ = int(bodies_.size()) - 1;
}

void AgentCrowd::Remove(NavMovingObstacle& body) {
    if (body.slot_ < 0 || std::size_t(body.slot_) >= bodies_.size()) return;
    EraseBody(std::size_t(body.slot_));
    body.slot_ = -1;
    body.onMesh_ = false;
}

void AgentCrowd::Follow(Body& b, NavMovingObstacle& body, float dt) {
    const Vector3 pos = body.GetTransform().Position();
    const auto leave = [&] {
        b.placed = false;
        body.onMesh_ = false;
        b.last = pos;
    };
    if (!NewCorridor(b.corridor)) return leave();
    // A short step follows the mesh surface from where it stood; a jump (or the first frame)
    // finds the mesh again.
    const bool jumped = !b.placed || (b.pos - pos).SqrMagnitude() > 16 * body.radius_ * body.radius_;
    float p[3];
    Vector3 onMesh;
    if (jumped) {
        dtPolyRef ref = 0;
        if (!pathfinder_->Snap(pos, searchExtents_, ref, onMesh)) return leave();
        ToDt(onMesh, p);
        b.corridor->reset(ref, p);
    } else {
        ToDt(pos, p);
        b.corridor->movePosition(p, &pathfinder_->Query(), &pathfinder_->Filter());
        onMesh = FromDt(b.corridor->getPos());
    }
    // Off the walkable floor (behind a counter, say) no agent can reach it: standing in for it
    // at the nearest walkable point would block that point instead.
    const Vector3 gap{onMesh.x - pos.x, 0, onMesh.z - pos.z};
    if (gap.SqrMagnitude() > kOffMesh * kOffMesh) return leave();
    if (!b.placed) b.last = pos;
    b.placed = true;
    b.pos = onMesh;
    b.vel = dt > 0 ? (pos - b.last) / dt : Vector3{};
    b.vel.y = 0;
    b.last = pos;
    body.onMesh_ = true;
}

bool AgentCrowd::Place(Record& r, NavMeshAgent& agent, const Vector3& position) {
    r.placed = false;
    dtPolyRef ref = 0;
    Vector3 onMesh;
    if (!NewCorridor(r.corridor) || !pathfinder_->Snap(position, searchExtents_, ref, onMesh)) {
        agent.isOnNavMesh_ = false;
        return false;
    }
    float p[3];
    ToDt(onMesh, p);
    r.corridor->reset(ref, p);
    r.placed = true;
    r.moving = false;
    r.pos = onMesh;
    r.vel = r.desired = r.steered = {};
    r.ncorners = 0;
    r.cornersFresh = r.wallsFresh = false;
    r.held = r.arrived = r.tailValid = false;
    agent.isOnNavMesh_ = true;
    agent.GetTransform().SetPosition(onMesh);
    r.lastWritten = onMesh;
    return true;
}

bool AgentCrowd::RequestDestination(NavMeshAgent& agent, const Vector3& target) {
    if (!pathfinder_ || !pathfinder_->IsReady() || agent.slot_ < 0) return false;
    Record& r = records_[std::size_t(agent.slot_)];
    dtPolyRef ref = 0;
    Vector3 onMesh;
    const bool placed = r.placed || pathfinder_->Snap(agent.GetTransform().Position(), searchExtents_, ref, onMesh);
    if (!placed) {
        Log::Error(agent.Name() + ": SetDestination needs an agent placed on the navigation mesh");
        return false;
    }
    if (r.placed && !r.resnap && !r.held && (agent.pathPending_ || agent.hasPath_) &&
        (target - agent.requested_).SqrMagnitude() <= kSameDestination * kSameDestination)
        return true;  // keeps the path and the corridor as they are
    if (!pathfinder_->Snap(target, searchExtents_, ref, onMesh)) return false;
    r.destRef = ref;
    r.destPos = onMesh;
    r.resnap = false;
    agent.requested_ = target;
    agent.snappedDestination_ = onMesh;
    agent.pathPending_ = true;
    agent.remainingDistance_ = Mathf::Infinity;
    return true;
}

bool AgentCrowd::Warp(NavMeshAgent& agent, const Vector3& position) {
    dtPolyRef ref = 0;
    Vector3 onMesh;
    if (!pathfinder_ || !pathfinder_->Snap(position, searchExtents_, ref, onMesh)) return false;
    agent.GetTransform().SetPosition(onMesh);
    if (agent.slot_ >= 0) {
        records_[std::size_t(agent.slot_)].warp = true;
        if (agent.hasPath_) {
            agent.pathPending_ = true;
            agent.remainingDistance_ = Mathf::Infinity;
        }
    }
    return true;
}

void AgentCrowd::ResetPath(NavMeshAgent& agent) {
    agent.ClearPathState();
    if (agent.slot_ < 0) return;
    Record& r = records_[std::size_t(agent.slot_)];
    r.moving = false;
    r.held = r.arrived = r.replan = false;
}

void AgentCrowd::Plan(Record& r, NavMeshAgent& agent) {
    auto fail = [&] {
        r.moving = false;
        r.held = r.arrived = false;
        agent.hasPath_ = false;
        agent.pathStatus_ = NavPathStatus::Invalid;
        agent.remainingDistance_ = 0;
    };
    if (r.resnap) {
        r.resnap = false;
        if (!pathfinder_->Snap(agent.requested_, searchExtents_, r.destRef, r.destPos)) r.destRef = 0;
        agent.snappedDestination_ = r.destPos;
    }
    if (r.destRef == 0 || !r.placed) return fail();
    const Vector3 start = r.pos;
    Vector3 reached;
    const NavPathStatus status = pathfinder_->FindPath(r.corridor->getFirstPoly(), start, r.destRef, r.destPos, pathScratch_, reached);
    if (status == NavPathStatus::Invalid) return fail();

    float target[3];
    ToDt(reached, target);
    const int count = int(pathScratch_.size());
    r.corridor->setCorridor(target, pathScratch_.data(), count);
    r.moving = true;
    r.cornersFresh = false;
    r.bestRemaining = Mathf::Infinity;
    r.stalled = 0;
    r.squeeze = false;
    r.endRef = pathScratch_.back();
    r.endPos = reached;
    r.held = r.arrived = r.tailValid = false;
    agent.hasPath_ = true;
    agent.pathStatus_ = status;
    agent.pathEnd_ = reached;
    agent.remainingDistance_ = pathfinder_->Length(start, reached, pathScratch_.data(), count);
}

void AgentCrowd::Hold(Record& r, bool arrived) {
    r.moving = false;
    r.desired = {};
    if (arrived) r.vel = r.steered = {};
    r.held = true;
    r.arrived = arrived;
}

void AgentCrowd::FindCorners(Record& r, bool straighten) {
    dtNavMeshQuery& query = pathfinder_->Query();
    const dtQueryFilter* filter = &pathfinder_->Filter();
    r.ncorners = r.corridor->findCorners(r.cornerVerts, r.cornerFlags, r.cornerPolys, kMaxCorners, &query, filter);
    r.cornersFresh = true;
    // The rest of the path beyond the corners changes only with the corridor: its kept length
    // stands while the agent just walks on.
    if (!straighten) return;
    r.tailValid = false;
    r.cornerAge = 0;
    if (r.ncorners == 0) return;
    // A corridor bent by pushes and detours is straightened where the agent can see ahead.
    const float* ahead = &r.cornerVerts[3 * std::min(1, r.ncorners - 1)];
    float p[3];
    ToDt(r.pos, p);
    if (dtVdist2DSqr(ahead, p) > 0.01f * 0.01f) {
        NavMeshAgent& agent = *r.agent.Get();
        r.corridor->optimizePathVisibility(ahead, agent.radius_ * kOptimizeRange, &query, filter);
    }
}

void AgentCrowd::Steer(Record& r, int index, float dt) {
    NavMeshAgent& agent = *r.agent.Get();
    // Pushed, on a new polygon or a new path, or a while since: the corridor may have grown a
    // detour worth straightening. Only nearing the next corner: the corners alone.
    bool straighten = !r.cornersFresh;
    const float near = agent.radius_ * kCornerNear;
    if (r.cornersFresh && r.ncorners > 0) {
        if (++r.cornerAge >= kCornerRefresh + (index & 3))
            r.cornersFresh = false, straighten = true;
        else if (Dist2D(r.pos.x, r.pos.z, r.cornerVerts[0], r.cornerVerts[2]) < near)
            r.cornersFresh = false;
    }
    if (!r.cornersFresh) FindCorners(r, straighten);
    if (r.ncorners == 0) {
        r.desired = {};
        return;
    }
    // Towards the next corner; near it, already leaning into the turn after it.
    const float* c0 = r.cornerVerts;
    float dx = c0[0] - r.pos.x, dz = c0[2] - r.pos.z;
    const float d0 = std::sqrt(dx * dx + dz * dz);
    if (d0 > 1e-5f) dx /= d0, dz /= d0;
    if (r.ncorners > 1 && d0 < near && !(r.cornerFlags[0] & DT_STRAIGHTPATH_END)) {
        const float* c1 = r.cornerVerts + 3;
        float ex = c1[0] - c0[0], ez = c1[2] - c0[2];
        const float d1 = std::sqrt(ex * ex + ez * ez);
        if (d1 > 1e-5f) {
            const float lean = 0.5f * (1 - d0 / near);
            dx = dx * (1 - lean) + ex / d1 * lean;
            dz = dz * (1 - lean) + ez / d1 * lean;
            const float len = std::sqrt(dx * dx + dz * dz);
            if (len > 1e-5f) dx /= len, dz /= len;
        }
    }
    float speed = r.maxSpeed;
    // Never past the end in one step.
    const int last = r.ncorners - 1;
    if (r.cornerFlags[last] & DT_STRAIGHTPATH_END) {
        float toEnd = d0;
        for (int i = 1; i < r.ncorners; ++i) toEnd += dtVdist2D(r.cornerVerts + 3 * (i - 1), r.cornerVerts + 3 * i);
        // Slowing into the last stretch as well, so that it comes to its stop and others
        // there have time to make room.
        const float slow = agent.radius_ * kSlowDown;
        if (toEnd < slow) speed *= toEnd / slow;
        speed = std::min(speed, toEnd / dt);
    }
    r.desired = {dx * speed, 0, dz * speed};
}

void AgentCrowd::FileGrid(float maxRadius) {
    entries_.clear();
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    bool any = false;
    const auto add = [&](const Vector3& p, float radius, int index) {
        entries_.push_back({p.x, p.z, radius, index});
        if (!any) minX = maxX = p.x, minZ = maxZ = p.z, any = true;
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    };
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (records_[i].placed) add(records_[i].pos, records_[i].agent.Get()->radius_, int(i));
    for (std::size_t i = 0; i < bodies_.size(); ++i)
        if (bodies_[i].placed) add(bodies_[i].pos, bodies_[i].body.Get()->radius_, -1 - int(i));
    // Cells as wide as an agent's avoidance reaches on each side, bounded in number by the
    // entries, so that a sparse road of shops does not make a huge empty grid.
    float cell = std::max(maxRadius * kAvoidRange, 0.5f);
    const float w = maxX - minX, h = maxZ - minZ;
    const float most = float(4 * entries_.size() + 256);
    if ((w / cell + 1) * (h / cell + 1) > most) cell = std::sqrt((w + cell) * (h + cell) / most) + cell;
    cellSize_ = cell;
    invCell_ = 1.0f / cell;
    gridX_ = minX, gridZ_ = minZ;
    gridW_ = int(w * invCell_) + 1;
    gridH_ = int(h * invCell_) + 1;
    // Counting sort by cell; within a cell the entries keep their order, so the frame is the
    // same on every run.
    cellStart_.assign(std::size_t(gridW_) * std::size_t(gridH_) + 1, 0);
    cellOf_.resize(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const int cx = std::min(int((entries_[i].x - gridX_) * invCell_), gridW_ - 1);
        const int cz = std::min(int((entries_[i].z - gridZ_) * invCell_), gridH_ - 1);
        cellOf_[i] = cz * gridW_ + cx;
        ++cellStart_[std::size_t(cellOf_[i]) + 1];
    }
    for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    sorted_.resize(entries_.size());
    fill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t i = 0; i < entries_.size(); ++i) sorted_[std::size_t(fill_[std::size_t(cellOf_[i])]++)] = entries_[i];
    entries_.swap(sorted_);
}

template <class Visit>
void AgentCrowd::ForNear(float x, float z, float range, Visit&& visit) const {
    if (gridW_ == 0) return;
    const int x0 = std::max(int(std::floor((x - range - gridX_) * invCell_)), 0);
    const int x1 = std::min(int(std::floor((x + range - gridX_) * invCell_)), gridW_ - 1);
    const int z0 = std::max(int(std::floor((z - range - gridZ_) * invCell_)), 0);
    const int z1 = std::min(int(std::floor((z + range - gridZ_) * invCell_)), gridH_ - 1);
    for (int cz = z0; cz <= z1; ++cz)
        for (int cx = x0; cx <= x1; ++cx) {
            const std::size_t c = std::size_t(cz) * std::size_t(gridW_) + std::size_t(cx);
            for (int e = cellStart_[c]; e < cellStart_[c + 1]; ++e) visit(entries_[std::size_t(e)]);
        }
}

void AgentCrowd::Avoid(Record& r, int index) {
    NavMeshAgent& agent = *r.agent.Get();
    r.steered = r.desired;
    if (!avoidance_ || r.desired.IsZero()) return;
    // The nearest few others within reach, nearest first (equal distances by their place in
    // the grid, which is the same on every run).
    struct Near {
        float dist;
        int index;
    };
    Near nears[kMaxNeighbours];
    int count = 0;
    const float range = agent.radius_ * kAvoidRange;
    ForNear(r.pos.x, r.pos.z, range, [&](const Entry& e) {
        if (e.index == index) return;
        // A stalled agent squeezes past those who stand still: they are pushed aside, and walk
        // back to their spot once it has passed.
        if (r.squeeze && (e.index < 0 ? bodies_[std::size_t(-1 - e.index)].vel.IsZero() : !records_[std::size_t(e.index)].moving))
            return;
        const float d = Dist2D(e.x, e.z, r.pos.x, r.pos.z);
        if (d > range) return;
        // Only those it would meet within the look-ahead, each going on as it goes now.
        const Vector3 theirs = e.index < 0 ? bodies_[std::size_t(-1 - e.index)].vel : records_[std::size_t(e.index)].vel;
        const float px = e.x - r.pos.x, pz = e.z - r.pos.z;
        const float vx = theirs.x - r.desired.x, vz = theirs.z - r.desired.z;
        const float vv = vx * vx + vz * vz;
        const float t = vv > 1e-8f ? std::clamp(-(px * vx + pz * vz) / vv, 0.0f, avoidanceParams_.horizTime) : 0.0f;
        const float mx = px + vx * t, mz = pz + vz * t;
        const float clear = agent.radius_ * (1 + kMeetMargin) + e.radius;
        if (mx * mx + mz * mz > clear * clear) return;
        int at = count;
        while (at > 0 && nears[at - 1].dist > d) --at;
        if (at >= kMaxNeighbours) return;
        const int end = std::min(count, kMaxNeighbours - 1);
        for (int k = end; k > at; --k) nears[k] = nears[k - 1];
        nears[at] = {d, e.index};
        if (count < kMaxNeighbours) ++count;
    });
    if (count == 0) return;  // nobody to avoid: straight for the corner
    avoidance_->reset();
    for (int k = 0; k < count; ++k) {
        float p[3], v[3], dv[3];
        float radius;
        if (nears[k].index >= 0) {
            const Record& o = records_[std::size_t(nears[k].index)];
            ToDt(o.pos, p), ToDt(o.vel, v), ToDt(o.desired, dv);
            radius = o.agent.Get()->radius_;
        } else {
            const Body& b = bodies_[std::size_t(-1 - nears[k].index)];
            ToDt(b.pos, p), ToDt(b.vel, v), ToDt(b.vel, dv);
            radius = b.body.Get()->radius_;
        }
        avoidance_->addCircle(p, radius, v, dv);
    }
    float pos[3], vel[3], dvel[3], nvel[3];
    ToDt(r.pos, pos), ToDt(r.vel, vel), ToDt(r.desired, dvel);
    // Sidestepping into a shelf gets nobody anywhere: the walls near by count as well.
    if (!r.walls) r.walls = std::make_unique<dtLocalBoundary>();
    if (!r.wallsFresh || dtVdist2DSqr(pos, r.walls->getCenter()) > (range * kWallsRefresh) * (range * kWallsRefresh)) {
        r.walls->update(r.corridor->getFirstPoly(), pos, range, &pathfinder_->Query(), &pathfinder_->Filter());
        r.wallsFresh = true;
    }
    for (int k = 0; k < r.walls->getSegmentCount(); ++k) {
        const float* wall = r.walls->getSegment(k);
        if (dtTriArea2D(pos, wall, wall + 3) < 0) continue;  // faces away: the agent is behind it
        avoidance_->addSegment(wall, wall + 3);
    }
    avoidance_->sampleVelocityAdaptive(pos, agent.radius_, r.desired.Magnitude(), vel, dvel, nvel, &avoidanceParams_);
    r.steered = FromDt(nvel);
}

void AgentCrowd::ResolveOverlaps(float maxRadius) {
    // Agents pushed out of each other (bodies push but are not pushed), a share of the overlap a
    // pass, all pushes of a pass worked out before any is made.
    push_.assign(records_.size(), Vector3{});
    for (int pass = 0; pass < kOverlapPasses; ++pass) {
        bool any = false;
        for (std::size_t i = 0; i < records_.size(); ++i) {
            Record& r = records_[i];
            if (!r.placed) continue;
            const float radius = r.agent.Get()->radius_;
            Vector3 push;
            int pushes = 0;
            // Entries are filed where they stood before this step; a step is far shorter than a
            // cell, so a wider look finds everyone who may overlap now.
            ForNear(r.next.x, r.next.z, radius + maxRadius + cellSize_ * 0.5f, [&](const Entry& e) {
                if (e.index == int(i)) return;
                const bool body = e.index < 0;
                const Vector3 other = body ? bodies_[std::size_t(-1 - e.index)].pos : records_[std::size_t(e.index)].next;
                const float reach = radius + e.radius;
                float dx = r.next.x - other.x, dz = r.next.z - other.z;
                const float d2 = dx * dx + dz * dz;
                if (d2 >= reach * reach) return;
                float d = std::sqrt(d2);
                if (d < 1e-4f) {
                    // Standing on each other: apart along a fixed axis, the lower index (a body
                    // included, whose index is negative) one way.
                    dx = e.index < int(i) ? 1.0f : -1.0f, dz = 0, d = 1;
                }
                const float overlap = (reach - std::min(d, reach)) * (body ? 1.0f : 0.5f);
                push += Vector3{dx / d, 0, dz / d} * overlap;
                ++pushes;
            });
            push_[i] = pushes > 0 ? push * (kOverlapShare / float(pushes)) : Vector3{};
            any = any || pushes > 0;
        }
        if (!any) break;
        for (std::size_t i = 0; i < records_.size(); ++i) {
            if (push_[i].IsZero()) continue;
            records_[i].next += push_[i];
            if (push_[i].SqrMagnitude() > kPushedOffLine * kPushedOffLine) records_[i].cornersFresh = false;
        }
    }
}

float AgentCrowd::CornerDistance(Record& r) {
    const float* c = r.cornerVerts;
    const int n = r.ncorners;
    float p[3];
    ToDt(r.pos, p);
    float d = dtVdist(p, c);
    for (int i = 1; i < n; ++i) d += dtVdist(c + 3 * (i - 1), c + 3 * i);
    if (r.cornerFlags[n - 1] & DT_STRAIGHTPATH_END) return d;

    // Only a few corners are kept; the rest of the path only changes when the last of them
    // does, so its length is kept until then.
    const Vector3 last = FromDt(c + 3 * (n - 1));
    if (!r.tailValid || !(r.tailFrom == last)) {
        const dtPolyRef* path = r.corridor->getPath();
        const int count = r.corridor->getPathCount();
        const Vector3 target = FromDt(r.corridor->getTarget());
        int k = 0;
        while (k < count && path[k] != r.cornerPolys[n - 1]) ++k;
        if (k == count) return pathfinder_->Length(r.pos, target, path, count);
        r.tail = pathfinder_->Length(last, target, path + k, count - k);
        r.tailFrom = last;
        r.tailValid = true;
    }
    return d + r.tail;
}

void AgentCrowd::WriteBack(Record& r, NavMeshAgent& agent, float dt) {
    const Vector3 pos = r.pos;
    Transform& transform = agent.GetTransform();
    if (!(pos == r.lastWritten)) {
        transform.SetPosition(pos);
        r.lastWritten = pos;
    }
    agent.velocity_ = r.vel;
    agent.desiredVelocity_ = r.steered;

    if (agent.hasPath_) {
        const float arrive = ArriveDistance(agent);
        if (!r.held) {
            if (dt > 0 && r.moving) agent.remainingDistance_ = r.ncorners > 0 ? CornerDistance(r) : Vector3::Distance(pos, r.endPos);
            if (agent.remainingDistance_ <= arrive) {
                Hold(r, true);
                agent.velocity_ = {};
                agent.desiredVelocity_ = {};
                if (agent.stoppingDistance_ < kArriveTolerance) {
                    // Asked to stop on the point itself: cover the last few centimetres.
                    float p[3];
                    ToDt(r.endPos, p);
                    r.corridor->reset(r.endRef, p);
                    r.pos = r.endPos;
                    transform.SetPosition(r.endPos);
                    r.lastWritten = r.endPos;
                    agent.remainingDistance_ = 0;
                }
            }
        } else if (r.arrived) {
            agent.remainingDistance_ = Vector3::Distance(pos, r.endPos);
            if (agent.remainingDistance_ > arrive + kPushedAwayMargin) r.replan = true;
        } else if (!agent.velocity_.IsZero()) {
            // Stopped but still braking: measure along a fresh path from here.
            Vector3 reached;
            if (pathfinder_->FindPath(r.corridor->getFirstPoly(), pos, r.endRef, r.endPos, pathScratch_, reached) !=
                NavPathStatus::Invalid)
                agent.remainingDistance_ = pathfinder_->Length(pos, reached, pathScratch_.data(), int(pathScratch_.size()));
        }
    }

    if (agent.updateRotation_ && dt > 0) {
        const Vector3 flat{agent.velocity_.x, 0, agent.velocity_.z};
        // Walking straight on, already turned: the turn would give the same rotation again.
        const bool faced = r.faced && flat == r.facedFor && Quaternion::SameBits(transform.Rotation(), r.facing);
        if (flat.SqrMagnitude() > 1e-6f && !faced) {
            const Quaternion look = Quaternion::LookRotation(flat);
            const Quaternion turned = Quaternion::RotateTowards(transform.Rotation(), look, agent.angularSpeed_ * dt);
            transform.SetRotation(turned);
            // The transform keeps the rotation normalized: what it holds is what the next frame
            // compares with.
            r.faced = Quaternion::SameBits(turned, look);
            r.facedFor = flat;
            r.facing = transform.Rotation();
        }
    }
}

void AgentCrowd::Update(float dt) {
    if (!mesh_ || !pathfinder_ || !pathfinder_->IsReady()) {
        for (Record& r : records_)
            if (NavMeshAgent* agent = r.agent.Get()) {
                agent->isOnNavMesh_ = false;
                if (agent->pathPending_) {
                    agent->ClearPathState();
                    agent->pathStatus_ = NavPathStatus::Invalid;
                }
            }
        return;
    }

    float maxRadius = 0;
    for (std::size_t i = 0; i < bodies_.size();) {
        if (NavMovingObstacle* body = bodies_[i].body.Get()) {
            maxRadius = std::max(maxRadius, body->radius_);
            ++i;
        } else {
            EraseBody(i);
        }
    }
    for (std::size_t i = 0; i < records_.size();) {
        if (NavMeshAgent* agent = records_[i].agent.Get()) {
            maxRadius = std::max(maxRadius, agent->radius_);
            ++i;
        } else {
            EraseRecord(i);
        }
    }
    Grow(records_.size() + bodies_.size());

    // Requests first: placing, warps and new paths.
    for (Record& r : records_) {
        NavMeshAgent& agent = *r.agent.Get();
        if (r.placed) {
            const Vector3 pos = agent.GetTransform().Position();
            if (r.warp || (pos - r.lastWritten).SqrMagnitude() > kTeleportDistance * kTeleportDistance) {
                r.placed = false;
                if (agent.hasPath_ && !agent.pathPending_) r.replan = true;
            }
        }
        r.warp = false;
        if (!r.placed && !Place(r, agent, agent.GetTransform().Position())) {
        if (agent.pathPending_) {
                agent.ClearPathState();
                agent.pathStatus_ = NavPathStatus::Invalid;
            }
            continue;
        }
        if (agent.pathPending_) {
            agent.pathPending_ = false;
            Plan(r, agent);
        } else if (r.replan) {
            Plan(r, agent);
        }
        r.replan = false;
        r.maxSpeed = 0;
        if (!agent.hasPath_) continue;

        if (agent.isStopped_) {
            if (!r.held) Hold(r, false);
        } else if (r.held && !r.arrived) {
            Plan(r, agent);
        }
        if (!r.held) {
            float maxSpeed = agent.speed_;
            if (agent.autoBraking_) {
                const float room = std::max(agent.remainingDistance_ - agent.stoppingDistance_, 0.0f);
                const float brake = std::sqrt(2.0f * agent.acceleration_ * room);
                maxSpeed = std::min(maxSpeed, std::max(brake, kMinBrakeFraction * agent.speed_));
            }
            r.maxSpeed = maxSpeed;
        }
    }
    for (Body& b : bodies_) Follow(b, *b.body.Get(), dt);
    if (dt <= 0) {
        for (Record& r : records_)
            if (r.placed) WriteBack(r, *r.agent.Get(), dt);
        return;
    }

    // Then the update: where each walking agent wants to go, around whom, how far it gets.
    dtNavMeshQuery& query = pathfinder_->Query();
    const dtQueryFilter* filter = &pathfinder_->Filter();
    for (std::size_t i = 0; i < records_.size(); ++i) {
        Record& r = records_[i];
        if (!r.placed) continue;
        if (!r.moving) {
            r.desired = {};
            continue;
        }
        // Watching for a stall: no step nearer the goal for a while.
        NavMeshAgent& walker = *r.agent.Get();
        if (walker.remainingDistance_ < r.bestRemaining - kHeadway || walker.remainingDistance_ > r.bestRemaining + kWatchAgain) {
            r.bestRemaining = walker.remainingDistance_;
            r.stalled = 0;
            r.squeeze = false;
        } else if ((r.stalled += dt) > kStallSeconds) {
            r.squeeze = true;
        }
        r.topologyTimer += dt;
        if (r.topologyTimer >= kTopologyPeriod) {
            r.topologyTimer = 0;
            if (r.corridor->optimizePathTopology(&query, filter)) r.cornersFresh = r.tailValid = false;
        }
        Steer(r, int(i), dt);
    }
    FileGrid(maxRadius);
    for (std::size_t i = 0; i < records_.size(); ++i) {
        Record& r = records_[i];
        if (!r.placed) continue;
        if (r.moving)
            Avoid(r, int(i));
        else
            r.steered = {};
        // Towards the chosen velocity, no faster than the agent's acceleration allows.
        const float accel = r.agent.Get()->acceleration_;
        Vector3 change = r.steered - r.vel;
        const float most = accel * dt;
        const float len = change.Magnitude();
        if (len > most) change = change * (most / len);
        r.vel += change;
        r.vel.y = 0;
        if (r.vel.SqrMagnitude() < kStill * kStill) r.vel = {};
        r.next = r.pos + r.vel * dt;
    }
    ResolveOverlaps(maxRadius);
    for (Record& r : records_) {
        if (!r.placed || r.next == r.pos) continue;
        const dtPolyRef before = r.corridor->getFirstPoly();
        float p[3];
        ToDt(r.next, p);
        r.corridor->movePosition(p, &query, filter);
        r.pos = FromDt(r.corridor->getPos());
        if (r.corridor->getFirstPoly() != before) r.cornersFresh = false;
    }

    for (Record& r : records_)
        if (r.placed) WriteBack(r, *r.agent.Get(), dt);
}

}  // namespace engine::nav_detail
