#pragma once
// The crowd behind NavMeshAgent: paths planned in full when asked, each agent steered along its
// corridor of mesh polygons, around the others, and kept on the mesh; positions, rotation and
// remaining distance written back after each update. Internal to engine/nav.
//
// Built from Detour's parts (corridor, velocity sampling) but not its crowd, whose update walks
// every agent through every stage each frame: here a walking agent's corners are found again
// only near a turn, on a new polygon, after a push or every few frames; its velocity is
// sampled (against the others and the walls near by) only when it is on course to meet
// someone; standing agents cost a look for overlaps.
#include <memory>
#include <vector>

#include <DetourCrowd.h>
#include <DetourLocalBoundary.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathCorridor.h>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavPathfinder.h"

namespace engine {
class NavMeshAgent;
class NavMovingObstacle;
}

namespace engine::nav_detail {

// Detour's own crowd set up to steer as this one does (reach, velocity sampling): the
// benchmark measures the two side by side.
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
    // Room for agents and bodies; grows by doubling, never shrinks.
    int Capacity() const { return capacity_; }

    static constexpr int kMaxCorners = 4;
    static constexpr int kMaxNeighbours = 6;

private:
    struct Record {
        Ref<NavMeshAgent> agent;
        // On the mesh: the corridor, and the crowd's state of the agent.
        std::unique_ptr<dtPathCorridor> corridor;
        bool placed = false;
        // Beside `placed`: a walker asks for its destination again every frame, and the check
        // that it already has it reads these three and nothing more of the record.
        bool resnap = false;  // destRef belongs to an older mesh
        bool held = false;    // target cleared by us: arrived or stopped
        bool moving = false;  // has a target the crowd steers to
        Vector3 pos;          // on the mesh
        Vector3 vel;          // as integrated
        Vector3 desired;      // towards the next corner, before avoidance
        Vector3 steered;      // after avoidance
        Vector3 next;         // this step's position before the mesh constrains it
        float maxSpeed = 0;
        // The next corners of the path; kept while the agent walks towards them.
        float cornerVerts[kMaxCorners * 3] = {};
        unsigned char cornerFlags[kMaxCorners] = {};
        dtPolyRef cornerPolys[kMaxCorners] = {};
        int ncorners = 0;
        bool cornersFresh = false;
        int cornerAge = 0;
        float topologyTimer = 0;
        // The wall edges near by, found only while someone is near enough to avoid.
        std::unique_ptr<dtLocalBoundary> walls;
        bool wallsFresh = false;
        // Stall watch: the nearest it came, for how long it has come no nearer, and whether it
        // now squeezes past those standing in its way.
        float bestRemaining = 0;
        // The last turn towards the velocity: the velocity, the rotation it left, and whether it
        // ended on the look it aimed for.
        Vector3 facedFor;
        Quaternion facing;
        bool faced = false;
        float stalled = 0;
        bool squeeze = false;

        dtPolyRef destRef = 0;  // the request, snapped to the mesh
        Vector3 destPos;
        dtPolyRef endRef = 0;  // end of the current path
        Vector3 endPos;
        Vector3 lastWritten;
        Vector3 tailFrom;  // cached length beyond the last known corner
        float tail = 0;
        bool tailValid = false;
        bool replan = false;
        bool warp = false;
        bool arrived = false;
    };
    struct Body {
        Ref<NavMovingObstacle> body;
        std::unique_ptr<dtPathCorridor> corridor;
        bool placed = false;
        Vector3 pos;  // on the mesh
        Vector3 vel;
        Vector3 last;  // where the body stood at the last stage
    };
    // One entry of the neighbour grid: agents and bodies alike, filed by cell.
    struct Entry {
        float x, z, radius;
        int index;  // a record, or -1 - a body
    };

    void Grow(std::size_t slots);
    bool Place(Record& r, NavMeshAgent& agent, const Vector3& position);
    void Plan(Record& r, NavMeshAgent& agent);
    void Hold(Record& r, bool arrived);
    void Steer(Record& r, int index, float dt);
    void FindCorners(Record& r, bool straighten);
    void Avoid(Record& r, int index);
    // `maxRadius`: the widest agent or body, which the look for overlaps must reach.
    void ResolveOverlaps(float maxRadius);
    void FileGrid(float maxRadius);
    template <class Visit>
    void ForNear(float x, float z, float range, Visit&& visit) const;
    float CornerDistance(Record& r);
    void WriteBack(Record& r, NavMeshAgent& agent, float dt);
    // Swap-and-pop: the entry moved into the hole tells its owner where it now sits.
    template <class Item, class Owner>
    static void SwapErase(std::vector<Item>& list, std::size_t index, Ref<Owner> Item::*owner);
    void EraseRecord(std::size_t index);
    void EraseBody(std::size_t index);
    void Follow(Body& b, NavMovingObstacle& body, float dt);
    bool NewCorridor(std::unique_ptr<dtPathCorridor>& corridor) const;

    dtNavMesh* mesh_ = nullptr;
    const NavPathfinder* pathfinder_ = nullptr;
    Vector3 searchExtents_;
    std::unique_ptr<dtObstacleAvoidanceQuery, void (*)(dtObstacleAvoidanceQuery*)> avoidance_;
    dtObstacleAvoidanceParams avoidanceParams_{};
    int capacity_ = 0;
    std::vector<Record> records_;
    std::vector<Body> bodies_;
    std::vector<dtPolyRef> pathScratch_;
    // The neighbour grid, made again each update: entries sorted by cell, and where each cell's run starts.
    std::vector<Entry> entries_;
    std::vector<int> cellStart_;
    std::vector<int> cellOf_;
    std::vector<Entry> sorted_;
    std::vector<int> fill_;
    float gridX_ = 0, gridZ_ = 0, cellSize_ = 1, invCell_ = 1;
    int gridW_ = 0, gridH_ = 0;
    // Per agent, this pass's push out of others.
    std::vector<Vector3> push_;
};

}  // namespace engine::nav_detail
