#pragma once
// Uniform grid over the ground (XZ) plane: finds the pairs of volumes whose bounds overlap in
// time about linear in their number. Cells are sized from the volumes themselves; the few volumes
// that span very many cells (a whole-room zone) are kept aside and tested against everyone.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/Shapes.h"

namespace engine {

class UniformGrid {
public:
    // boxes[i] takes part when flags[i] is non-zero; indices are kept as given.
    void Build(const std::vector<Aabb>& boxes, const std::vector<std::uint8_t>& flags);
    // Every pair (i < j) whose bounds overlap and whose flags together have a bit of `wanted`,
    // ordered by i, then j.
    void FindPairs(std::vector<std::pair<std::uint32_t, std::uint32_t>>& out, std::uint8_t wanted = 0xFF);
    // Every live index whose bounds overlap `box`, ascending.
    void Query(const Aabb& box, std::vector<std::uint32_t>& out);
    // Indices the grid was built over; later ones are unknown to it.
    std::size_t Size() const { return boxes_.size(); }
    float CellSize() const { return cell_; }

private:
    struct CellSpan {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    };
    CellSpan CellRange(const Aabb& box) const;

    std::vector<Aabb> boxes_;
    std::vector<std::uint8_t> live_;
    std::vector<std::uint8_t> large_;  // per index: kept aside from the cells
    std::vector<std::uint32_t> largeList_;
    std::vector<CellSpan> spans_;
    std::vector<std::uint32_t> cellStart_;  // cells + 1 offsets into entries_
    std::vector<std::uint32_t> entries_;    // each cell's indices, ascending
    std::vector<std::uint32_t> stamp_;
    // Scratch for the pair scan: one cell's members, the wanted ones first, laid out by field
    // and padded with members that overlap nothing, so the scan can test four at a time.
    struct Local {
        std::vector<float> minX, maxX, minY, maxY, minZ, maxZ;
        std::vector<std::uint32_t> index;
        std::vector<std::int32_t> firstX, firstZ;  // all ones when the span starts in this cell
        void Resize(std::size_t n);
    };
    Local local_;
    std::vector<std::uint64_t> found_, sorted_;
    std::vector<std::uint32_t> count_;
    std::uint32_t queryStamp_ = 0;
    float cell_ = 1, inv_ = 1, originX_ = 0, originZ_ = 0;
    int cols_ = 0, rows_ = 0;
};

}  // namespace engine
