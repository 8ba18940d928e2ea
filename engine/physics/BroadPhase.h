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
    std::vector<std::uint32_t> largeList_, largeByX_;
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

// A grid over the ground (XZ) plane kept from step to step: a volume is filed again only when
// its bounds change, so finding what overlaps the volumes that moved costs about their
// neighbourhoods, whatever stands still elsewhere. As in UniformGrid, a volume sits in the cell
// of its low corner and cells are at least as wide as the volumes in them. Wider ones go to a
// coarser level over the same area (cells four times as wide, as many levels as the area
// needs), so that a store's many shelf-sized volumes are not all looked at by every query;
// only what outgrows the coarsest level is kept aside. Corners outside the area the grid was
// built for fall into its edge cells, which keeps every answer right (only slower), until the
// owner builds it again. Each cell's entries sit in one shared array, in cell order after a
// build, so a query reads a few short runs of memory instead of a list per cell; a cell that
// outgrows its run moves to the end, and the array is packed again once half of it is left over.
class PersistentGrid {
public:
    // Sizes the cells for `boxes` (those with a non-zero flag) and files them under their index.
    void Rebuild(const std::vector<Aabb>& boxes, const std::vector<std::uint8_t>& flags);
    bool IsBuilt() const { return built_; }
    // Files `id` at `box`, or moves it there.
    void Place(std::uint32_t id, const Aabb& box);
    void Remove(std::uint32_t id);
    bool Has(std::uint32_t id) const { return id < places_.size() && places_[id].cell != kNowhere; }
    // Appends every filed id whose bounds overlap `box`, in no particular order.
    void Query(const Aabb& box, std::vector<std::uint32_t>& out) const;
    std::size_t Count() const { return count_; }
    // How many volumes the cells were sized for.
    std::size_t BuiltFor() const { return builtFor_; }
    // Levels of cells (the finest first), and the volumes kept aside for being wider than the
    // coarsest cell.
    std::size_t Levels() const { return levels_.size(); }
    std::size_t WideCount() const { return wide_.size(); }

private:
    struct Entry {
        Aabb box;
        std::uint32_t id;
    };
    struct Spot {
        std::uint32_t cell;
        std::uint32_t at;
    };
    struct Cell {
        std::uint32_t begin = 0, count = 0, capacity = 0;  // a run of pool_
    };
    struct Level {
        float cell = 1;
        double inv = 1;
        int cols = 1, rows = 1;
        std::uint32_t first = 0;  // its cells' offset in cells_
        std::size_t count = 0;    // volumes filed in it
        double widest = 0;        // the widest volume filed in it since the build
    };
    static constexpr std::uint32_t kNowhere = 0xFFFFFFFFu, kWide = 0xFFFFFFFEu;
    static constexpr std::size_t kMaxLevels = 8;

    int Column(const Level& level, double x) const;
    int Row(const Level& level, double z) const;
    std::uint32_t CellOf(const Aabb& box) const;
    Level* LevelOf(std::uint32_t cell);
    Entry& At(std::uint32_t cell, std::uint32_t at) { return cell == kWide ? wide_[at] : pool_[cells_[cell].begin + at]; }
    std::uint32_t Append(std::uint32_t cell, const Entry& e);
    // Lays the cells out again in order, each with `slack` spare places.
    void Pack(std::uint32_t slack);

    std::vector<Cell> cells_;  // every level's, the finest first
    std::vector<Entry> pool_;
    std::size_t spare_ = 0;    // places in pool_ no cell holds: left behind by moves
    std::vector<Level> levels_;
    std::vector<Entry> wide_;
    std::vector<Spot> places_;  // per id
    std::size_t count_ = 0, builtFor_ = 0;
    bool built_ = false;
    double originX_ = 0, originZ_ = 0;
};

}  // namespace engine
