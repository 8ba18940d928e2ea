#pragma once
// Path queries on a baked mesh: snapping points to it, polygon paths (partial when the goal is
// out of reach) and their corners. Internal to engine/nav; speaks Detour types.
#include <memory>
#include <vector>

#include <DetourNavMeshQuery.h>

#include "engine/math/Vector3.h"
#include "engine/nav/NavTypes.h"

namespace engine::nav_detail {

inline void ToDt(const Vector3& v, float* out) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }
inline Vector3 FromDt(const float* v) { return {v[0], v[1], v[2]}; }

class NavPathfinder {
public:
    // The crowd's corridors hold fewer than 256 polygons.
    static constexpr int kMaxPathPolys = 255;

    bool Init(const dtNavMesh& mesh);
    bool IsReady() const { return query_ != nullptr; }

    // Nearest mesh point inside the box of half size `extents` around `point`.
    bool Snap(const Vector3& point, const Vector3& extents, dtPolyRef& ref, Vector3& onMesh) const;
    // Polygons from start to end into `path`; when the end is out of reach the path leads to
    // the reachable point nearest to it, written to `reached` either way.
    NavPathStatus FindPath(dtPolyRef startRef, const Vector3& start, dtPolyRef endRef, const Vector3& end,
                           std::vector<dtPolyRef>& path, Vector3& reached) const;
    // Corners of the string-pulled path through `polys`, start and end included.
    void Corners(const Vector3& start, const Vector3& end, const dtPolyRef* polys, int count,
                 std::vector<Vector3>& corners) const;
    // Length of that corner path.
    float Length(const Vector3& start, const Vector3& end, const dtPolyRef* polys, int count) const;

    dtNavMeshQuery& Query() const { return *query_; }
    const dtQueryFilter& Filter() const { return filter_; }

private:
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    };
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    dtQueryFilter filter_;
    mutable std::vector<float> cornerScratch_;
};

}  // namespace engine::nav_detail
