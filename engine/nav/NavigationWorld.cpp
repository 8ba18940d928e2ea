/*
 * Owns the baked mesh and ties it to the path query and the crowd, which both refer to it. Changes
 * to settings or geometry only raise a dirty flag; the bake itself waits for Build, a query, an
 * agent request, or a Navigation stage with a crowd to move. Several changes in a row therefore
 * cost one bake. Path queries go through the pathfinder, while agent and moving obstacle calls are
 * handed to the crowd.
 */
#include "engine/nav/NavigationWorld.h"

#include <cmath>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/nav/AgentCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavPathfinder.h"
#include "engine/nav/NavShapes.h"

namespace engine {

// Members are destroyed in reverse order, so the crowd and the pathfinder go before the mesh they
// refer to. Keep `mesh` declared above them.
struct NavigationWorld::Impl {
    explicit Impl(Scene& s) : scene(s) {}
    Scene& scene;
    NavBuildSettings settings;
    std::vector<NavBox> floors, obstacles;
    bool dirty = true;
    nav_detail::NavMeshPtr mesh;
    nav_detail::NavPathfinder pathfinder;
    nav_detail::AgentCrowd crowd;
    double buildMilliseconds = 0;
    int builds = 0;
    int polygonCount = 0;
    std::vector<Vector3> cornerScratch;
    std::vector<dtPolyRef> pathScratch;
};

namespace {
// A NaN slope fails both of its comparisons and so needs no finite test. A climb of zero is
// allowed, unlike a zero size.
bool Valid(const NavBuildSettings& s) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    return positive(s.agentRadius) && positive(s.agentHeight) && positive(s.cellSize) && positive(s.cellHeight) &&
           std::isfinite(s.maxClimb) && s.maxClimb >= 0 && s.maxSlopeDegrees > 0 && s.maxSlopeDegrees < 90 &&
           positive(s.searchExtents.x) && positive(s.searchExtents.y) && positive(s.searchExtents.z);
}

// Half extents may be zero: a floor is used by its top face, so a flat box is a proper one.
bool Valid(const NavBox& b) {
    return std::isfinite(b.center.x) && std::isfinite(b.center.y) && std::isfinite(b.center.z) && b.halfExtents.x >= 0 &&
           b.halfExtents.y >= 0 && b.halfExtents.z >= 0 && std::isfinite(b.halfExtents.x) && std::isfinite(b.halfExtents.y) &&
           std::isfinite(b.halfExtents.z) && std::isfinite(b.yawDegrees);
}
}  // namespace

NavigationWorld::NavigationWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {
    scene.AddStageHandler(FrameStage::Navigation, *this);
}

NavigationWorld::~NavigationWorld() = default;

void NavigationWorld::SetBuildSettings(const NavBuildSettings& settings) {
    if (!Valid(settings)) throw ArgumentError("settings");
    impl_->settings = settings;
    impl_->dirty = true;
}

const NavBuildSettings& NavigationWorld::BuildSettings() const { return impl_->settings; }

void NavigationWorld::AddFloor(const NavBox& floor) {
    if (!Valid(floor)) throw ArgumentError("floor");
    impl_->floors.push_back(floor);
    impl_->dirty = true;
}

void NavigationWorld::AddObstacle(const NavBox& obstacle) {
    if (!Valid(obstacle)) throw ArgumentError("obstacle");
    impl_->obstacles.push_back(obstacle);
    impl_->dirty = true;
}

void NavigationWorld::ClearGeometry() {
    impl_->floors.clear();
    impl_->obstacles.clear();
    impl_->dirty = true;
}

void NavigationWorld::MarkDirty() { impl_->dirty = true; }
bool NavigationWorld::IsDirty() const { return impl_->dirty; }
bool NavigationWorld::IsBuilt() const { return impl_->mesh != nullptr; }
double NavigationWorld::LastBuildMilliseconds() const { return impl_->buildMilliseconds; }
int NavigationWorld::BuildCount() const { return impl_->builds; }
int NavigationWorld::PolygonCount() const { return impl_->polygonCount; }
int NavigationWorld::AgentCount() const { return impl_->crowd.Count(); }
int NavigationWorld::CrowdCapacity() const { return impl_->crowd.Capacity(); }

// Replaces the mesh in a fixed order: gather boxes, detach the crowd and the query, free the old
// mesh, bake, then attach them again. On failure the world is left without a mesh rather than with
// the outdated one.
bool NavigationWorld::Build() {
    Impl& m = *impl_;
    // A failed build is not retried until something changes.
    m.dirty = false;
    ++m.builds;
    // Copies, so that the components' boxes are gathered afresh by each bake and do not pile up in
    // the stored lists.
    std::vector<NavBox> floors = m.floors, obstacles = m.obstacles;
    std::vector<NavSurface*> surfaces;
    std::vector<NavObstacle*> blockers;
    m.scene.FindObjectsOfType(surfaces);
    m.scene.FindObjectsOfType(blockers);
    for (NavSurface* s : surfaces)
        if (s->IsActiveAndEnabled()) floors.push_back(s->WorldBox());
    for (NavObstacle* o : blockers)
        if (o->IsActiveAndEnabled()) obstacles.push_back(o->WorldBox());

    // The crowd and the query refer to the old mesh: let go of them first.
    m.crowd.SetMesh(nullptr, nullptr, m.settings.searchExtents);
    m.pathfinder = nav_detail::NavPathfinder();
    m.mesh.reset();
    m.polygonCount = 0;

    nav_detail::NavMeshBuild built = nav_detail::BuildNavMesh(m.settings, floors, obstacles);
    // Taken before the check for failure, so a failed bake reports its time too.
    m.buildMilliseconds = built.milliseconds;
    if (!built.mesh) {
        Log::Warning("NavigationWorld: no navigation mesh (" + built.error + ")");
        return false;
    }
    // The query is made while `built` still owns the mesh, so failing here frees it on return.
    // Moving the pointer afterwards does not move the mesh, and the query stays valid.
    if (!m.pathfinder.Init(*built.mesh)) {
        Log::Error("NavigationWorld: the path query could not be made");
        return false;
    }
    m.mesh = std::move(built.mesh);
    m.polygonCount = built.polygonCount;
    m.crowd.SetMesh(m.mesh.get(), &m.pathfinder, m.settings.searchExtents);
    return true;
}

// After a failed bake the flag is down and the mesh null, so callers get false at once instead of
// baking on every call.
bool NavigationWorld::EnsureBuilt() {
    if (impl_->dirty) Build();
    return impl_->mesh != nullptr;
}

bool NavigationWorld::CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners, NavPathStatus* status) {
    corners.clear();
    // Set up front so that the early returns below all report Invalid with no corners.
    if (status) *status = NavPathStatus::Invalid;
    if (!EnsureBuilt()) return false;
    Impl& m = *impl_;
    dtPolyRef startRef = 0, endRef = 0;
    Vector3 start, end;
    if (!m.pathfinder.Snap(from, m.settings.searchExtents, startRef, start) ||
        !m.pathfinder.Snap(to, m.settings.searchExtents, endRef, end))
        return false;
    Vector3 reached;
    const NavPathStatus result = m.pathfinder.FindPath(startRef, start, endRef, end, m.pathScratch, reached);
    if (result == NavPathStatus::Invalid) return false;
    // Runs to `reached` rather than `end`: on a partial path `end` lies outside the corridor's
    // last polygon.
    m.pathfinder.Corners(start, reached, m.pathScratch.data(), int(m.pathScratch.size()), corners);
    if (status) *status = result;
    return !corners.empty();
}

bool NavigationWorld::SamplePosition(const Vector3& point, float maxDistance, Vector3& onMesh) {
    // Negated so that NaN throws as well; zero passes.
    if (!(maxDistance >= 0)) throw ArgumentError("maxDistance");
    if (!EnsureBuilt()) return false;
    dtPolyRef ref = 0;
    Vector3 nearest;
    const Vector3 extents{maxDistance, maxDistance, maxDistance};
    if (!impl_->pathfinder.Snap(point, extents, ref, nearest)) return false;
    // The search box reaches farther at its corners than the distance asked for. With a limit of
    // 1, a mesh point off by 0.9 in both x and z is inside the box but about 1.27 away.
    if (Vector3::Distance(point, nearest) > maxDistance) return false;
    onMesh = nearest;
    return true;
}

void NavigationWorld::OnStage(FrameStage stage) {
    if (stage != FrameStage::Navigation) return;
    // With nobody in the crowd the mesh stays dirty, and the bake waits until a query or an agent
    // needs it.
    if (impl_->dirty && impl_->crowd.Count() > 0) Build();
    impl_->crowd.Update(impl_->scene.GetTime().DeltaTime());
}

void NavigationWorld::Register(NavMeshAgent& agent) { impl_->crowd.Add(agent); }
void NavigationWorld::Unregister(NavMeshAgent& agent) { impl_->crowd.Remove(agent); }
void NavigationWorld::Register(NavMovingObstacle& body) { impl_->crowd.Add(body); }
void NavigationWorld::Unregister(NavMovingObstacle& body) { impl_->crowd.Remove(body); }

bool NavigationWorld::RequestDestination(NavMeshAgent& agent, const Vector3& target) {
    if (!EnsureBuilt()) return false;
    return impl_->crowd.RequestDestination(agent, target);
}

bool NavigationWorld::WarpAgent(NavMeshAgent& agent, const Vector3& position) {
    // Baking first lets the agent be placed on the current geometry, not on a mesh that is about
    // to be replaced.
    if (!EnsureBuilt()) return false;
    return impl_->crowd.Warp(agent, position);
}

// Unlike the two requests above, this does not set off a bake.
void NavigationWorld::ResetAgentPath(NavMeshAgent& agent) { impl_->crowd.ResetPath(agent); }

}  // namespace engine
