#pragma once
// Plain values shared by the navigation service, its components and its callers.
#include "engine/math/Vector3.h"

namespace engine {

// An upright box turned about the vertical: floors use its top face, obstacles its whole volume.
struct NavBox {
    Vector3 center;
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};
    float yawDegrees = 0;
};

// How the walkable mesh is baked. One agent size for the whole mesh: the player and the shoppers
// are about the same size, and one bake serves them all.
struct NavBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;
    float maxSlopeDegrees = 45.0f;
    float cellSize = 0.15f;
    float cellHeight = 0.1f;
    // Half size of the box searched around a point to find the mesh (destinations, placement, queries).
    Vector3 searchExtents{3.0f, 2.0f, 3.0f};
};

enum class NavPathStatus {
    Complete,  // ends at the requested point
    Partial,   // ends at the reachable point nearest to it
    Invalid,   // no path
};

}  // namespace engine
