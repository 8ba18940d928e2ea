#pragma once
// Uniform grid over the ground (XZ) plane: finds the pairs of volumes whose bounds overlap in
// time about linear in their number. Each volume sits in the one cell holding its low corner and
// cells are at least as wide as the volumes in them, so overlapping volumes are in the same or
// neighbouring cells. Volumes wider than a cell (a whole-room zone) are kept aside and look
// over the cells their bounds cover.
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
    std::size_t Size() const { return size_; }
    float CellSize() const { return cell_; }

private:
    struct CellSpan {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    };
    int Column(double x) const;
    int Row(double z) const;
    // Cells whose members may overlap `box`: those members' low corners lie within one cell
    // width before the box.
    CellSpan Reach(const Aabb& box) const;
    // Appends (as keys) the overlaps of the box at sorted place p with sorted places [from, to).
    void ScanRange(std::size_t p, std::uint32_t from, std::uint32_t to, std::uint8_t wanted, std::size_t& found);
    void Reserve(std::size_t need);

    std::size_t size_ = 0;
    std::vector<Aabb> boxes_;
    std::vector<std::uint8_t> live_;
    std::vector<std::uint32_t> largeList_;
    std::vector<std::uint32_t> cellOf_;     // per index, for the counting sort
    std::vector<std::uint32_t> cellStart_;  // cells + 1 offsets into the sorted arrays
    // The celled volumes sorted by cell (row by row), by index within a cell, laid out by field
    // and padded at the end so the scan can read four at a time.
    std::vector<float> minX_, maxX_, minY_, maxY_, minZ_, maxZ_;
    std::vector<std::uint32_t> index_;
    std::vector<std::uint8_t> flag_;
    std::vector<std::uint64_t> found_, sorted_;
    std::vector<std::uint32_t> count_;
    float cell_ = 1;
    double inv_ = 1, originX_ = 0, originZ_ = 0;
    int cols_ = 0, rows_ = 0;
};

}  // namespace engine
