#include "engine/nav/AgentCrowd.h"

#include <DetourCommon.h>

#include <DetourProximityGrid.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMovingObstacle.h"

namespace engine::nav_detail {
namespace {
// Detour's own slow-down never quite lands on the goal; this close counts as there.
constexpr float kArriveTolerance = 0.05f;
// An arrived agent pushed this much further away walks back.
constexpr float kPushedAwayMargin = 0.1f;
// A transform further than this from where the stage left it was moved from outside.
constexpr float kTeleportDistance = 1e-3f;
constexpr int kMinCapacity = 8;
// A request this close to the one the agent already follows is the same request: walking agents
// are asked again every frame, and planning anew would throw away the crowd's corridor.
constexpr float kSameDestination = 1e-3f;
// Braking never slows below this share of the speed, so the agent does reach its stop.
constexpr float kMinBrakeFraction = 0.2f;
// A moving body further than this from the walkable floor stands where no agent can go.
constexpr float kOffMesh = 0.2f;
constexpr unsigned char kUpdateFlags =
    DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;

// An agent without a target, wanting no speed and no velocity: Detour would still sample
// avoidance for it, and every sample is the zero velocity it already has.
bool StandsStill(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_NONE && ag.desiredSpeed == 0 && ag.dvel[0] == 0 && ag.dvel[1] == 0 &&
           ag.dvel[2] == 0;
}

float ArriveDistance(const NavMeshAgent& agent) { return std::max(agent.StoppingDistance(), kArriveTolerance); }

int CapacityFor(std::size_t count) {
    int capacity = kMinCapacity;
    while (std::size_t(capacity) < count) capacity *= 2;
    return capacity;
}
}  // namespace

dtCrowdAgentParams MakeCrowdParams(float radius, float height, float speed, float acceleration) {
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = acceleration;
    p.maxSpeed = speed;
    p.collisionQueryRange = radius * 12.0f;
    p.pathOptimizationRange = radius * 30.0f;
    // No separation steering: it pushes on every neighbour within the query range and keeps
    // agents in a queue from ever reaching their points. Avoidance and overlap resolution stay.
    p.separationWeight = 0;
    p.updateFlags = kUpdateFlags;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

bool WidenNeighbourGrid(dtCrowd& crowd, int capacity, float maxRadius) {
    // Detour files agents in cells of three radii and each agent asks for neighbours within
    // twelve: 81 cells a query, nearly all of them empty. Cells of four radii give the same
    // candidates from 49; the crowd then keeps the nearest by distance, and only agents at
    // exactly equal distances may come in another order (larger cells reorder them enough to
    // wedge an agent among standing ones on a regular grid, so the step stays small). Detour
    // offers no setter and its init does not free, so the grid is made again in place.
    auto* grid = const_cast<dtProximityGrid*>(crowd.getGrid());
    if (!grid) return false;
    grid->~dtProximityGrid();
    new (grid) dtProximityGrid;
    return grid->init(capacity * 4, MakeCrowdParams(maxRadius, 1, 1, 1).collisionQueryRange / 3);
}

void ConfigureAvoidance(dtCrowd& crowd) {
    // Detour's "medium" sampling: good enough steering at a fraction of the default's cost.
    dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
    params.velBias = 0.5f;
    params.adaptiveDivs = 5;
    params.adaptiveRings = 2;
    params.adaptiveDepth = 2;
    crowd.setObstacleAvoidanceParams(0, &params);
}

AgentCrowd::AgentCrowd() = default;
AgentCrowd::~AgentCrowd() = default;

dtCrowdAgentParams AgentCrowd::ParamsOf(const NavMeshAgent& agent) const {
    return MakeCrowdParams(agent.radius_, agent.height_, agent.speed_, agent.acceleration_);
}

void AgentCrowd::SetMesh(dtNavMesh* mesh, const NavPathfinder* pathfinder, const Vector3& searchExtents) {
    mesh_ = mesh;
    pathfinder_ = pathfinder;
    searchExtents_ = searchExtents;
    crowd_.reset();
    capacity_ = 0;
    for (Body& b : bodies_) b.crowdIndex = -1;
    for (Record& r : records_) {
        r.crowdIndex = -1;
        r.resnap = true;
        NavMeshAgent* agent = r.agent.Get();
        r.replan = agent && agent->hasPath_ && !agent->pathPending_;
    }
}

void AgentCrowd::RebuildCrowd(int capacity, float maxRadius) {
    // Slots are re-filled in this same stage; walking agents get their paths planned again.
    for (Body& b : bodies_) b.crowdIndex = -1;
    for (Record& r : records_) {
        r.crowdIndex = -1;
        NavMeshAgent* agent = r.agent.Get();
        if (agent && agent->hasPath_ && !agent->pathPending_) r.replan = true;
    }
    crowd_.reset(dtAllocCrowd());
    if (!crowd_ || !crowd_->init(capacity, maxRadius, mesh_) || !WidenNeighbourGrid(*crowd_, capacity, maxRadius)) {
        Log::Error("NavigationWorld: the agent crowd could not be made");
        crowd_.reset();
        capacity_ = 0;
        return;
    }
    ConfigureAvoidance(*crowd_);
    capacity_ = capacity;
    crowdRadius_ = maxRadius;
}

template <class Entry, class Owner>
void AgentCrowd::SwapErase(std::vector<Entry>& list, std::size_t index, Ref<Owner> Entry::*owner) {
    if (index + 1 != list.size()) {
        list[index] = list.back();
        if (Owner* moved = (list[index].*owner).Get()) moved->slot_ = int(index);
    }
    list.pop_back();
}

void AgentCrowd::EraseRecord(std::size_t index) { SwapErase(records_, index, &Record::agent); }
void AgentCrowd::EraseBody(std::size_t index) { SwapErase(bodies_, index, &Body::body); }

void AgentCrowd::Add(NavMeshAgent& agent) {
    Record r;
    r.agent = Ref<NavMeshAgent>(&agent);
    records_.push_back(r);
    agent.slot_ = int(records_.size()) - 1;
    agent.paramsDirty_ = true;
}

void AgentCrowd::Remove(NavMeshAgent& agent) {
    if (agent.slot_ < 0 || std::size_t(agent.slot_) >= records_.size()) return;
    Record& r = records_[std::size_t(agent.slot_)];
    if (r.crowdIndex >= 0 && crowd_) crowd_->removeAgent(r.crowdIndex);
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
    bodies_.push_back(b);
    body.slot_ = int(bodies_.size()) - 1;
    body.paramsDirty_ = true;
}

void AgentCrowd::Remove(NavMovingObstacle& body) {
    if (body.slot_ < 0 || std::size_t(body.slot_) >= bodies_.size()) return;
    Body& b = bodies_[std::size_t(body.slot_)];
    if (b.crowdIndex >= 0 && crowd_) crowd_->removeAgent(b.crowdIndex);
    EraseBody(std::size_t(body.slot_));
    body.slot_ = -1;
    body.onMesh_ = false;
}

void AgentCrowd::Follow(Body& b, NavMovingObstacle& body, float dt) {
    const Vector3 pos = body.GetTransform().Position();
    const auto leave = [&] {
        if (b.crowdIndex >= 0) crowd_->removeAgent(b.crowdIndex);
        b.crowdIndex = -1;
        body.onMesh_ = false;
        b.last = pos;
    };
    // Its own neighbour query and boundary serve nothing: it never steers.
    dtCrowdAgentParams params = MakeCrowdParams(body.radius_, body.height_, 0, 0);
    params.updateFlags = 0;
    if (b.crowdIndex >= 0 && body.paramsDirty_) crowd_->updateAgentParameters(b.crowdIndex, &params);
    body.paramsDirty_ = false;

    float p[3];
    dtCrowdAgent* ag = b.crowdIndex >= 0 ? crowd_->getEditableAgent(b.crowdIndex) : nullptr;
    // A short step follows the mesh surface from where it stood; a jump (or the first frame)
    // finds the mesh again.
    const bool jumped = !ag || (FromDt(ag->corridor.getPos()) - pos).SqrMagnitude() > 16 * body.radius_ * body.radius_;
    dtPolyRef ref = 0;
    Vector3 onMesh;
    if (jumped) {
        if (!pathfinder_->Snap(pos, searchExtents_, ref, onMesh)) return leave();
        ToDt(onMesh, p);
    } else {
        ToDt(pos, p);
        ag->corridor.movePosition(p, const_cast<dtNavMeshQuery*>(crowd_->getNavMeshQuery()), crowd_->getFilter(0));
        onMesh = FromDt(ag->corridor.getPos());
    }
    // Off the walkable floor (behind a counter, say) no agent can reach it: standing in for it
    // at the nearest walkable point would block that point instead.
    const Vector3 gap{onMesh.x - pos.x, 0, onMesh.z - pos.z};
    if (gap.SqrMagnitude() > kOffMesh * kOffMesh) return leave();
    if (!ag) {
        b.crowdIndex = crowd_->addAgent(p, &params);
        if (b.crowdIndex < 0) return leave();
        ag = crowd_->getEditableAgent(b.crowdIndex);
        b.last = pos;
    } else if (jumped) {
        ag->corridor.reset(ref, p);
    }
    dtVcopy(ag->npos, ag->corridor.getPos());
    Vector3 velocity = dt > 0 ? (pos - b.last) / dt : Vector3{};
    velocity.y = 0;
    ToDt(velocity, ag->vel);
    dtVcopy(ag->dvel, ag->vel);
    dtVcopy(ag->nvel, ag->vel);
    ag->desiredSpeed = velocity.Magnitude();
    b.last = pos;
    body.onMesh_ = true;
}

bool AgentCrowd::Place(Record& r, NavMeshAgent& agent, const Vector3& position) {
    r.crowdIndex = -1;
    dtPolyRef ref = 0;
    Vector3 onMesh;
    if (!crowd_ || !pathfinder_->Snap(position, searchExtents_, ref, onMesh)) {
        agent.isOnNavMesh_ = false;
        return false;
    }
    float p[3];
    ToDt(onMesh, p);
    const dtCrowdAgentParams params = ParamsOf(agent);
    const int index = crowd_->addAgent(p, &params);
    if (index < 0) {
        agent.isOnNavMesh_ = false;
        return false;
    }
    r.crowdIndex = index;
    r.held = r.arrived = r.tailValid = false;
    agent.paramsDirty_ = false;
    agent.isOnNavMesh_ = true;
    const Vector3 placed = FromDt(crowd_->getAgent(index)->npos);
    agent.GetTransform().SetPosition(placed);
    r.lastWritten = placed;
    return true;
}

bool AgentCrowd::RequestDestination(NavMeshAgent& agent, const Vector3& target) {
    if (!pathfinder_ || !pathfinder_->IsReady() || agent.slot_ < 0) return false;
    Record& r = records_[std::size_t(agent.slot_)];
    dtPolyRef ref = 0;
    Vector3 onMesh;
    const bool placed = r.crowdIndex >= 0 ? crowd_->getAgent(r.crowdIndex)->state == DT_CROWDAGENT_STATE_WALKING
                                          : pathfinder_->Snap(agent.GetTransform().Position(), searchExtents_, ref, onMesh);
    if (!placed) {
        Log::Error(agent.Name() + ": SetDestination needs an agent placed on the navigation mesh");
        return false;
    }
    if (r.crowdIndex >= 0 && !r.resnap && !r.held && (agent.pathPending_ || agent.hasPath_) &&
        (target - agent.requested_).SqrMagnitude() <= kSameDestination * kSameDestination)
        return true;  // keeps the path, the corridor and the crowd's boundary as they are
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
    if (r.crowdIndex >= 0 && crowd_) crowd_->resetMoveTarget(r.crowdIndex);
    r.held = r.arrived = r.replan = false;
}

void AgentCrowd::Plan(Record& r, NavMeshAgent& agent) {
    auto fail = [&] {
        crowd_->resetMoveTarget(r.crowdIndex);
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
    dtCrowdAgent* ag = crowd_->getEditableAgent(r.crowdIndex);
    if (r.destRef == 0 || ag->state != DT_CROWDAGENT_STATE_WALKING) return fail();
    const Vector3 start = FromDt(ag->npos);
    Vector3 reached;
    const NavPathStatus status = pathfinder_->FindPath(ag->corridor.getFirstPoly(), start, r.destRef, r.destPos, pathScratch_, reached);
    if (status == NavPathStatus::Invalid) return fail();

    // Hand the full path to the crowd as if its own planner had found it, so it never replans.
    float target[3];
    ToDt(reached, target);
    const int count = int(pathScratch_.size());
    crowd_->requestMoveTarget(r.crowdIndex, pathScratch_.back(), target);
    ag->corridor.setCorridor(target, pathScratch_.data(), count);
    ag->boundary.reset();
    ag->partial = false;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetReplanTime = 0;

    r.endRef = pathScratch_.back();
    r.endPos = reached;
    r.held = r.arrived = r.tailValid = false;
    agent.hasPath_ = true;
    agent.pathStatus_ = status;
    agent.pathEnd_ = reached;
    agent.remainingDistance_ = pathfinder_->Length(start, reached, pathScratch_.data(), count);
}

void AgentCrowd::Hold(Record& r, bool arrived) {
    crowd_->resetMoveTarget(r.crowdIndex);
    dtCrowdAgent* ag = crowd_->getEditableAgent(r.crowdIndex);
    ag->desiredSpeed = 0;
    if (arrived) {
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
    }
    r.held = true;
    r.arrived = arrived;
}

float AgentCrowd::CornerDistance(Record& r, const dtCrowdAgent& ag) {
    const float* c = ag.cornerVerts;
    const int n = ag.ncorners;
    float d = dtVdist(ag.npos, c);
    for (int i = 1; i < n; ++i) d += dtVdist(c + 3 * (i - 1), c + 3 * i);
    if (ag.cornerFlags[n - 1] & DT_STRAIGHTPATH_END) return d;

    // The crowd looks a few corners ahead; the rest of the path only changes when that last
    // corner does, so its length is kept until then.
    const Vector3 last = FromDt(c + 3 * (n - 1));
    if (!r.tailValid || !(r.tailFrom == last)) {
        const dtPolyRef* path = ag.corridor.getPath();
        const int count = ag.corridor.getPathCount();
        const Vector3 target = FromDt(ag.corridor.getTarget());
        int k = 0;
        while (k < count && path[k] != ag.cornerPolys[n - 1]) ++k;
        if (k == count) return pathfinder_->Length(FromDt(ag.npos), target, path, count);
        r.tail = pathfinder_->Length(last, target, path + k, count - k);
        r.tailFrom = last;
        r.tailValid = true;
    }
    return d + r.tail;
}

void AgentCrowd::WriteBack(Record& r, NavMeshAgent& agent, float dt) {
    const dtCrowdAgent* ag = crowd_->getAgent(r.crowdIndex);
    const Vector3 pos = FromDt(ag->npos);
    Transform& transform = agent.GetTransform();
    if (!(pos == r.lastWritten)) {
        transform.SetPosition(pos);
        r.lastWritten = pos;
    }
    agent.velocity_ = FromDt(ag->vel);
    agent.desiredVelocity_ = FromDt(ag->nvel);

    if (agent.hasPath_) {
        const float arrive = ArriveDistance(agent);
        if (!r.held) {
            if (dt > 0 && ag->targetState == DT_CROWDAGENT_TARGET_VALID)
                agent.remainingDistance_ = ag->ncorners > 0 ? CornerDistance(r, *ag) : Vector3::Distance(pos, r.endPos);
            if (agent.remainingDistance_ <= arrive) {
                Hold(r, true);
                agent.velocity_ = {};
                agent.desiredVelocity_ = {};
                if (agent.stoppingDistance_ < kArriveTolerance) {
                    // Asked to stop on the point itself: cover the last few centimetres.
                    dtCrowdAgent* editable = crowd_->getEditableAgent(r.crowdIndex);
                    ToDt(r.endPos, editable->npos);
                    editable->corridor.reset(r.endRef, editable->npos);
                    transform.SetPosition(r.endPos);
                    r.lastWritten = r.endPos;
                    agent.remainingDistance_ = 0;
                }
            }
        } else if (r.arrived) {
            agent.remainingDistance_ = Vector3::Distance(pos, r.endPos);
            if (agent.remainingDistance_ > arrive + kPushedAwayMargin) r.replan = true;
        } else if (!agent.velocity_.IsZero()) {
            // Stopped but still braking: measure along a fresh path, the crowd dropped its own.
            Vector3 reached;
            if (pathfinder_->FindPath(ag->corridor.getFirstPoly(), pos, r.endRef, r.endPos, pathScratch_, reached) !=
                NavPathStatus::Invalid)
                agent.remainingDistance_ = pathfinder_->Length(pos, reached, pathScratch_.data(), int(pathScratch_.size()));
        }
    }

    if (agent.updateRotation_ && dt > 0) {
        const Vector3 flat{agent.velocity_.x, 0, agent.velocity_.z};
        if (flat.SqrMagnitude() > 1e-6f) {
            const Quaternion look = Quaternion::LookRotation(flat);
            transform.SetRotation(Quaternion::RotateTowards(transform.Rotation(), look, agent.angularSpeed_ * dt));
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

    // Detour walks every slot each update, so the crowd grows with the scene instead of
    // starting large.
    float maxRadius = crowdRadius_;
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
    const std::size_t slots = records_.size() + bodies_.size();
    if (!crowd_ || slots > std::size_t(capacity_) || maxRadius > crowdRadius_)
        RebuildCrowd(std::max(capacity_, CapacityFor(slots)), std::max(maxRadius, 0.01f));
    if (!crowd_) return;

    for (Record& r : records_) {
        NavMeshAgent& agent = *r.agent.Get();
        if (r.crowdIndex >= 0) {
            const Vector3 pos = agent.GetTransform().Position();
            if (r.warp || (pos - r.lastWritten).SqrMagnitude() > kTeleportDistance * kTeleportDistance) {
                crowd_->removeAgent(r.crowdIndex);
                r.crowdIndex = -1;
                if (agent.hasPath_ && !agent.pathPending_) r.replan = true;
            }
        }
        r.warp = false;
        if (r.crowdIndex < 0 && !Place(r, agent, agent.GetTransform().Position())) {
            if (agent.pathPending_) {
                agent.ClearPathState();
                agent.pathStatus_ = NavPathStatus::Invalid;
            }
            continue;
        }
        if (agent.paramsDirty_) {
            const dtCrowdAgentParams params = ParamsOf(agent);
            crowd_->updateAgentParameters(r.crowdIndex, &params);
            agent.paramsDirty_ = false;
        }
        if (agent.pathPending_) {
            agent.pathPending_ = false;
            Plan(r, agent);
        } else if (r.replan) {
            Plan(r, agent);
        }
        r.replan = false;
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
            crowd_->getEditableAgent(r.crowdIndex)->params.maxSpeed = maxSpeed;
        }
    }
    for (Body& b : bodies_) Follow(b, *b.body.Get(), dt);
    for (const Record& r : records_) {
        if (r.crowdIndex < 0) continue;
        dtCrowdAgent& ag = *crowd_->getEditableAgent(r.crowdIndex);
        ag.params.updateFlags = StandsStill(ag) ? kUpdateFlags & ~DT_CROWD_OBSTACLE_AVOIDANCE : kUpdateFlags;
    }

    if (dt > 0) crowd_->update(dt, nullptr);

    for (Record& r : records_)
        if (r.crowdIndex >= 0) WriteBack(r, *r.agent.Get(), dt);
}

}  // namespace engine::nav_detail
