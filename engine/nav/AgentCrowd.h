#pragma once
// The Detour crowd behind NavMeshAgent: one slot per enabled agent, paths planned in full when
// asked, positions, rotation and remaining distance written back after each crowd update.
// Internal to engine/nav.
#include <memory>
#include <vector>

#include <DetourCrowd.h>

#include "engine/core/Ref.h"
#include "engine/nav/NavPathfinder.h"

namespace engine {
class NavMeshAgent;
class NavMovingObstacle;
}

namespace engine::nav_detail {

// The crowd settings every agent gets; shared with the benchmark so both sides steer alike.
dtCrowdAgentParams MakeCrowdParams(float radius, float height, float speed, float acceleration);
void ConfigureAvoidance(dtCrowd& crowd);

class AgentCrowd {
public:
    AgentCrowd();
    ~AgentCrowd();
    AgentCrowd(const AgentCrowd&) = delete;
    AgentCrowd& operator=(const AgentCrowd&) = delete;

    // A new mesh (or none): agents are placed on it again and their destinations planned again.
    void SetMesh(dtNavMesh* mesh, const NavPathfinder* pathfinder, const Vector3& searchExtents);

    void Add(NavMeshAgent& agent);
    void Remove(NavMeshAgent& agent);
    bool RequestDestination(NavMeshAgent& agent, const Vector3& target);
    bool Warp(NavMeshAgent& agent, const Vector3& position);
    void ResetPath(NavMeshAgent& agent);
    // Bodies the agents avoid but the crowd does not move.
    void Add(NavMovingObstacle& body);
    void Remove(NavMovingObstacle& body);

    void Update(float dt);

    int Count() const { return int(records_.size()); }
    int Capacity() const { return capacity_; }

private:
    struct Record {
        Ref<NavMeshAgent> agent;
        int crowdIndex = -1;
        dtPolyRef destRef = 0;  // the request, snapped to the mesh
        Vector3 destPos;
        dtPolyRef endRef = 0;  // end of the current path
        Vector3 endPos;
        Vector3 lastWritten;
        Vector3 tailFrom;  // cached length beyond the crowd's last known corner
        float tail = 0;
        bool tailValid = false;
        bool resnap = false;  // destRef belongs to an older mesh
        bool replan = false;
        bool warp = false;
        bool held = false;  // crowd target cleared by us: arrived or stopped
        bool arrived = false;
    };
    struct Body {
        Ref<NavMovingObstacle> body;
        int crowdIndex = -1;
        Vector3 last;  // where the body stood at the last stage
    };
    struct CrowdDeleter {
        void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
    };

    void RebuildCrowd(int capacity, float maxRadius);
    bool Place(Record& r, NavMeshAgent& agent, const Vector3& position);
    void Plan(Record& r, NavMeshAgent& agent);
    void Hold(Record& r, bool arrived);
    float CornerDistance(Record& r, const dtCrowdAgent& ag);
    void WriteBack(Record& r, NavMeshAgent& agent, float dt);
    // Swap-and-pop: the entry moved into the hole tells its owner where it now sits.
    template <class Entry, class Owner>
    static void SwapErase(std::vector<Entry>& list, std::size_t index, Ref<Owner> Entry::*owner);
    void EraseRecord(std::size_t index);
    void EraseBody(std::size_t index);
    void Follow(Body& b, NavMovingObstacle& body, float dt);
    dtCrowdAgentParams ParamsOf(const NavMeshAgent& agent) const;

    dtNavMesh* mesh_ = nullptr;
    const NavPathfinder* pathfinder_ = nullptr;
    Vector3 searchExtents_;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
    int capacity_ = 0;
    float crowdRadius_ = 0;
    std::vector<Record> records_;
    std::vector<Body> bodies_;
    std::vector<dtPolyRef> pathScratch_;
};

}  // namespace engine::nav_detail
