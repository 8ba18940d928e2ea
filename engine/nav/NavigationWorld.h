#pragma once
// The scene's navigation: the baked walkable mesh, path queries, and the crowd that moves every
// NavMeshAgent in the Navigation stage (once per frame, after frame ticks and jobs).
//
//   auto& nav = scene.Service<engine::NavigationWorld>();
//   nav.AddFloor({{0, -0.5f, 0}, {30, 0.5f, 30}});          // or NavSurface components
//   nav.AddObstacle({{4, 1, 2}, {2, 1, 0.5f}, 30});         // or NavObstacle components
//   nav.Build();                                            // else built on first use
//   std::vector<engine::Vector3> corners;
//   nav.CalculatePath(from, to, corners);
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavTypes.h"

namespace engine {

class NavMeshAgent;
class NavMovingObstacle;

class NavigationWorld final : public SceneService {
public:
    explicit NavigationWorld(Scene& scene);
    ~NavigationWorld() override;

    // Changing settings or geometry marks the mesh dirty; it is rebuilt by Build(), or on the
    // next query or Navigation stage.
    void SetBuildSettings(const NavBuildSettings& settings);
    const NavBuildSettings& BuildSettings() const;
    void AddFloor(const NavBox& floor);
    void AddObstacle(const NavBox& obstacle);
    // Drops the boxes added by call; NavSurface and NavObstacle components stay.
    void ClearGeometry();
    void MarkDirty();
    bool IsDirty() const;

    // Bakes the added boxes plus every enabled NavSurface and NavObstacle. Agents keep their
    // destinations and are planned again. False (and no mesh) when nothing walkable results.
    bool Build();
    bool IsBuilt() const;
    double LastBuildMilliseconds() const;
    // Bakes run so far, failed ones included: a bake costs the most of anything the world does.
    int BuildCount() const;
    int PolygonCount() const;

    // Corners of the path between the mesh points nearest `from` and `to`, both included. True
    // for a complete or a partial path (which ends at the reachable point nearest `to`).
    bool CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners,
                       NavPathStatus* status = nullptr);
    // The mesh point nearest `point`, if one lies within `maxDistance`.
    bool SamplePosition(const Vector3& point, float maxDistance, Vector3& onMesh);

    int AgentCount() const;
    // Agent slots in the crowd; grows with the number of agents.
    int CrowdCapacity() const;

    void OnStage(FrameStage stage) override;

private:
    friend class NavMeshAgent;
    friend class NavMovingObstacle;
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    void Register(NavMovingObstacle& body);
    void Unregister(NavMovingObstacle& body);
    bool RequestDestination(NavMeshAgent& agent, const Vector3& target);
    bool WarpAgent(NavMeshAgent& agent, const Vector3& position);
    void ResetAgentPath(NavMeshAgent& agent);
    bool EnsureBuilt();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
