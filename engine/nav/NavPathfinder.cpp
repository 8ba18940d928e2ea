/*
 * Answers path questions through one Detour query: points are snapped to polygons, FindPath links
 * two of them by a polygon corridor, and Corners or Length pull that corridor tight. Init must
 * have succeeded before those three run, since only Snap checks for a query. The mesh is not owned
 * and must outlive the query. Corners and Length share a mutable scratch buffer, so calls on one
 * object must not overlap, const though they are.
 */
#include "engine/nav/NavPathfinder.h"

#include <DetourCommon.h>

namespace engine::nav_detail {

bool NavPathfinder::Init(const dtNavMesh& mesh) {
    query_.reset(dtAllocNavMeshQuery());
    if (!query_ || dtStatusFailed(query_->init(&mesh, 4096))) {
        query_.reset();
        return false;
    }
    // Three floats a corner: 257 corners, 771 floats. Corners and Length derive their limit from
    // this size.
    cornerScratch_.resize(std::size_t(kMaxPathPolys + 2) * 3);
    return true;
}

bool NavPathfinder::Snap(const Vector3& point, const Vector3& extents, dtPolyRef& ref, Vector3& onMesh) const {
    ref = 0;
    if (!query_) return false;
    float p[3], e[3], nearest[3];
    ToDt(point, p);
    ToDt(extents, e);
    // Detour succeeds with a zero ref when no polygon lies in the box, so both are tested;
    // `onMesh` is then left untouched.
    if (dtStatusFailed(query_->findNearestPoly(p, e, &filter_, &ref, nearest)) || ref == 0) return false;
    onMesh = FromDt(nearest);
    return true;
}

NavPathStatus NavPathfinder::FindPath(dtPolyRef startRef, const Vector3& start, dtPolyRef endRef, const Vector3& end,
                                      std::vector<dtPolyRef>& path, Vector3& reached) const {
    path.resize(kMaxPathPolys);
    float s[3], e[3];
    ToDt(start, s);
    ToDt(end, e);
    int count = 0;
    const dtStatus status = query_->findPath(startRef, endRef, s, e, &filter_, path.data(), &count, kMaxPathPolys);
    path.resize(std::size_t(count));
    if (dtStatusFailed(status) || count == 0) {
        path.clear();
        return NavPathStatus::Invalid;
    }
    // Detour also reports success when it only got near the goal, so the last polygon tells a
    // complete path from a partial one.
    if (path.back() == endRef) {
        reached = end;
        return NavPathStatus::Complete;
    }
    float closest[3];
    if (dtStatusFailed(query_->closestPointOnPoly(path.back(), e, closest, nullptr))) {
        path.clear();
        return NavPathStatus::Invalid;
    }
    reached = FromDt(closest);
    return NavPathStatus::Partial;
}

void NavPathfinder::Corners(const Vector3& start, const Vector3& end, const dtPolyRef* polys, int count,
                            std::vector<Vector3>& corners) const {
    corners.clear();
    if (count <= 0) return;
    float s[3], e[3];
    ToDt(start, s);
    ToDt(end, e);
    const int maxCorners = int(cornerScratch_.size() / 3);
    int n = 0;
    if (dtStatusFailed(query_->findStraightPath(s, e, polys, count, cornerScratch_.data(), nullptr, nullptr, &n, maxCorners)))
        return;
    for (int i = 0; i < n; ++i) corners.push_back(FromDt(&cornerScratch_[std::size_t(i) * 3]));
}

float NavPathfinder::Length(const Vector3& start, const Vector3& end, const dtPolyRef* polys, int count) const {
    if (count <= 0) return 0;
    float s[3], e[3];
    ToDt(start, s);
    ToDt(end, e);
    const int maxCorners = int(cornerScratch_.size() / 3);
    int n = 0;
    if (dtStatusFailed(query_->findStraightPath(s, e, polys, count, cornerScratch_.data(), nullptr, nullptr, &n, maxCorners)) ||
        n == 0)
        return Vector3::Distance(start, end);
    // With start (0,0,0) and corners (0,0,0), (3,0,0), (3,0,4) this adds 0, 3 and 4 for a length
    // of 7.
    float length = dtVdist(s, cornerScratch_.data());
    for (int i = 1; i < n; ++i) length += dtVdist(&cornerScratch_[std::size_t(i - 1) * 3], &cornerScratch_[std::size_t(i) * 3]);
    return length;
}

}  // namespace engine::nav_detail
