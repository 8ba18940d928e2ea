#pragma once
// Bakes a single-tile Detour mesh from floor and obstacle boxes. Internal to engine/nav (and its
// benchmark): it speaks Detour types, which the public headers keep out.
#include <memory>
#include <string>
#include <vector>

#include <DetourNavMesh.h>

#include "engine/nav/NavTypes.h"

namespace engine::nav_detail {

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

struct NavMeshBuild {
    NavMeshPtr mesh;  // null when the build failed
    int polygonCount = 0;
    double milliseconds = 0;
    std::string error;
};

NavMeshBuild BuildNavMesh(const NavBuildSettings& settings, const std::vector<NavBox>& floors,
                          const std::vector<NavBox>& obstacles);

}  // namespace engine::nav_detail
