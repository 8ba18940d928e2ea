/*
 * Turns floor and obstacle boxes into a single-tile Detour navigation mesh. Floor tops are
 * rasterised into a Recast heightfield, obstacles are cut out of its compact form, and the rest is
 * eroded, split into regions, traced into contours and made into polygons that Detour packs into
 * its own data. Each stage reads the result of the one before, so their order is fixed. A stage
 * that fails ends the build with a short error text and no mesh.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <Recast.h>
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/math/Quaternion.h"

namespace engine::nav_detail {

// The mesh comes from dtAllocNavMesh, so it must go back through Detour's allocator, not delete.
void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

constexpr unsigned short kWalkableFlag = 1;

// Owners for the Recast intermediates, freed with their own allocators.
struct RecastScratch {
    // All start null and Recast's free functions accept null, so a return from any stage frees
    // just what was made so far.
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polyMesh = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~RecastScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polyMesh);
        rcFreePolyMeshDetail(detail);
    }
};

// The four corners of a box at height y, in order around it.
std::array<Vector3, 4> Corners(const NavBox& box, float y) {
    // The corners run around the perimeter, as the convex cut needs. Height is set after the
    // rotation and move, so the centre's y has no effect.
    const Quaternion q = Quaternion::Euler(0, box.yawDegrees, 0);
    const float hx = box.halfExtents.x, hz = box.halfExtents.z;
    std::array<Vector3, 4> c = {Vector3{-hx, 0, -hz}, Vector3{hx, 0, -hz}, Vector3{hx, 0, hz}, Vector3{-hx, 0, hz}};
    for (Vector3& v : c) {
        v = box.center + q * v;
        v.y = y;
    }
    return c;
}

NavMeshBuild Fail(std::string text) {
    NavMeshBuild result;
    result.error = std::move(text);
    return result;
}

}  // namespace

NavMeshBuild BuildNavMesh(const NavBuildSettings& s, const std::vector<NavBox>& floors, const std::vector<NavBox>& obstacles) {
    const auto begin = std::chrono::steady_clock::now();
    if (floors.empty()) return Fail("no walkable floor");

    // Floor tops as triangles.
    std::vector<float> verts;
    std::vector<int> tris;
    float bmin[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    float bmax[3] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const NavBox& f : floors) {
        const int base = int(verts.size() / 3);
        for (const Vector3& v : Corners(f, f.center.y + f.halfExtents.y)) {
            verts.insert(verts.end(), {v.x, v.y, v.z});
            bmin[0] = std::min(bmin[0], v.x), bmin[1] = std::min(bmin[1], v.y), bmin[2] = std::min(bmin[2], v.z);
            bmax[0] = std::max(bmax[0], v.x), bmax[1] = std::max(bmax[1], v.y), bmax[2] = std::max(bmax[2], v.z);
        }
        // Both triangles face up. The second floor has base 4 and gives 4, 6, 5 and 4, 7, 6.
        tris.insert(tris.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    // Heights round up to whole cells; starting the grid just under a cell boundary below the
    // lowest floor keeps that floor's mesh on the floor instead of a cell above it.
    bmin[1] -= 10.0f * s.cellHeight - 0.01f * s.cellHeight;
    // The lowest floor now lies 9.99 cells above the grid's bottom and rounds up to 10, a
    // hundredth of a cell over its true height. The top gets headroom for an agent on the highest
    // floor.
    bmax[1] += s.agentHeight + 1.0f;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlopeDegrees;
    // Height and radius round up and climb rounds down, so the mesh never promises more room or
    // reach than asked. With cells 0.25 wide and 0.2 high, a radius of 0.6 becomes 3 cells (0.75)
    // and a climb of 0.5 becomes 2 cells (0.4).
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas count cells, so their real size follows cellSize: at 0.25, islands under 64 cells (4
    // square units) are dropped, and regions under 400 cells (25 square units) are merged into
    // neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is the most vertices Detour accepts per polygon; a larger value makes
    // dtCreateNavMeshData fail.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    RecastScratch r;
    r.solid = rcAllocHeightfield();
    if (!r.solid || !rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail("heightfield");
    const int triCount = int(tris.size() / 3);
    std::vector<unsigned char> areas(std::size_t(triCount), RC_WALKABLE_AREA);
    if (!rcRasterizeTriangles(&ctx, verts.data(), int(verts.size() / 3), tris.data(), areas.data(), triCount, *r.solid,
                              cfg.walkableClimb))
        return Fail("rasterize");
    // This filter can make spans walkable and the next two only take that away, so running it
    // later could bring back a ledge already removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);

    r.compact = rcAllocCompactHeightfield();
    if (!r.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.compact))
        return Fail("compact heightfield");

    // Obstacles cut their footprint out of every floor they stand on or hang lower than an
    // agent's height above; done before erosion so agents keep their radius from them. A solid
    // box is never rasterised, so its top and inside never become walkable islands.
    for (const NavBox& o : obstacles) {
        // With an agent 2 high and a floor at 0, an underside at 1.5 cuts from -0.5 and removes
        // that floor, while one at 2.5 cuts from 0.5 and leaves it walkable beneath.
        const float bottom = o.center.y - o.halfExtents.y;
        const float top = o.center.y + o.halfExtents.y;
        float poly[12];
        int i = 0;
        for (const Vector3& v : Corners(o, 0)) poly[i++] = v.x, poly[i++] = v.y, poly[i++] = v.z;
        rcMarkConvexPolyArea(&ctx, poly, 4, bottom - s.agentHeight, top, RC_NULL_AREA, *r.compact);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.compact)) return Fail("erode");
    // The region split reads this distance field, which must be built after erosion to match the
    // area that remains.
    if (!rcBuildDistanceField(&ctx, *r.compact)) return Fail("distance field");
    if (!rcBuildRegions(&ctx, *r.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return Fail("regions");

    r.contours = rcAllocContourSet();
    if (!r.contours || !rcBuildContours(&ctx, *r.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.contours))
        return Fail("contours");
    r.polyMesh = rcAllocPolyMesh();
    if (!r.polyMesh || !rcBuildPolyMesh(&ctx, *r.contours, cfg.maxVertsPerPoly, *r.polyMesh)) return Fail("poly mesh");
    r.detail = rcAllocPolyMeshDetail();
    if (!r.detail ||
        !rcBuildPolyMeshDetail(&ctx, *r.polyMesh, *r.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.detail))
        return Fail("detail mesh");
    // Recast does not treat an empty result as an error; it happens when obstacles or erosion
    // consume every floor.
    if (r.polyMesh->npolys == 0) return Fail("no walkable area left");
    // Vertex indices are 16 bits wide and 0xffff marks an unused polygon slot, so it cannot also
    // be a vertex.
    if (r.polyMesh->nverts >= 0xffff) return Fail("too many vertices");

    // Recast leaves the flags to the caller, and Detour's default query filter skips polygons with
    // no flag set.
    for (int i = 0; i < r.polyMesh->npolys; ++i)
        r.polyMesh->flags[i] = r.polyMesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    // These are borrowed pointers into the scratch meshes, which must live until
    // dtCreateNavMeshData has copied them. The walkable sizes are in world units here, not in
    // cells as in cfg.
    dtNavMeshCreateParams p{};
    p.verts = r.polyMesh->verts;
    p.vertCount = r.polyMesh->nverts;
    p.polys = r.polyMesh->polys;
    p.polyAreas = r.polyMesh->areas;
    p.polyFlags = r.polyMesh->flags;
    p.polyCount = r.polyMesh->npolys;
    p.nvp = r.polyMesh->nvp;
    p.detailMeshes = r.detail->meshes;
    p.detailVerts = r.detail->verts;
    p.detailVertsCount = r.detail->nverts;
    p.detailTris = r.detail->tris;
    p.detailTriCount = r.detail->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.maxClimb;
    rcVcopy(p.bmin, r.polyMesh->bmin);
    rcVcopy(p.bmax, r.polyMesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) return Fail("navmesh data");
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh) {
        dtFree(data);
        return Fail("navmesh alloc");
    }
    // DT_TILE_FREE_DATA hands the buffer to the mesh once init succeeds, and it must not be freed
    // here after that. On failure it is still ours to free.
    if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return Fail("navmesh init");
    }

    NavMeshBuild result;
    result.mesh = std::move(mesh);
    result.polygonCount = r.polyMesh->npolys;
    result.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    return result;
}

}  // namespace engine::nav_detail
