#include "engine/physics/BroadPhase.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {
constexpr int kLargeCells = 64;  // a volume over more cells than this is tested against all

std::uint64_t PairKey(std::uint32_t i, std::uint32_t j) {
    return (std::uint64_t(std::min(i, j)) << 32) | std::max(i, j);
}
}  // namespace

void UniformGrid::Local::Resize(std::size_t n) {
    if (index.size() >= n) return;
    for (auto* v : {&minX, &maxX, &minY, &maxY, &minZ, &maxZ}) v->resize(n);
    index.resize(n);
    firstX.resize(n);
    firstZ.resize(n);
}

UniformGrid::CellSpan UniformGrid::CellRange(const Aabb& box) const {
    auto cellOf = [this](float v, float origin, int count) {
        const float c = std::floor((v - origin) * inv_);
        return int(std::clamp(c, 0.0f, float(count - 1)));
    };
    return {cellOf(box.min.x, originX_, cols_), cellOf(box.min.z, originZ_, rows_), cellOf(box.max.x, originX_, cols_),
            cellOf(box.max.z, originZ_, rows_)};
}

void UniformGrid::Build(const std::vector<Aabb>& boxes, const std::vector<std::uint8_t>& flags) {
    boxes_ = boxes;
    live_ = flags;
    const std::size_t n = boxes_.size();
    spans_.resize(n);
    large_.assign(n, 0);
    largeList_.clear();
    if (stamp_.size() != n) {
        stamp_.assign(n, 0);
        queryStamp_ = 0;
    }

    // Cell about the size of a typical volume: each then touches a handful of cells.
    double extent = 0;
    std::size_t count = 0;
    float minX = HUGE_VALF, minZ = HUGE_VALF, maxX = -HUGE_VALF, maxZ = -HUGE_VALF;
    for (std::size_t i = 0; i < n; ++i) {
        if (!live_[i]) continue;
        const Aabb& b = boxes_[i];
        extent += std::max(b.max.x - b.min.x, b.max.z - b.min.z);
        ++count;
        minX = std::min(minX, b.min.x);
        minZ = std::min(minZ, b.min.z);
        maxX = std::max(maxX, b.max.x);
        maxZ = std::max(maxZ, b.max.z);
    }
    if (count == 0) {
        cols_ = rows_ = 0;
        cellStart_.assign(1, 0);
        entries_.clear();
        return;
    }
    cell_ = std::max(float(extent / double(count)), 1e-3f);
    // Volumes spread thinly over a large area would need too many cells; widen them instead.
    const double maxCells = 4.0 * double(count) + 64;
    const double wantCells = (double(maxX - minX) / cell_ + 1) * (double(maxZ - minZ) / cell_ + 1);
    if (wantCells > maxCells) cell_ *= float(std::sqrt(wantCells / maxCells));
    inv_ = 1.0f / cell_;
    originX_ = minX;
    originZ_ = minZ;
    cols_ = std::max(1, int((maxX - minX) / cell_) + 1);
    rows_ = std::max(1, int((maxZ - minZ) / cell_) + 1);

    // Counting sort into the cells: counts, running ends, then filled backwards from the ends so
    // each cell's indices come out ascending and the ends become starts.
    const std::size_t cells = std::size_t(cols_) * std::size_t(rows_);
    cellStart_.assign(cells + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (!live_[i]) continue;
        const CellSpan s = spans_[i] = CellRange(boxes_[i]);
        if ((s.x1 - s.x0 + 1) * (s.z1 - s.z0 + 1) > kLargeCells) {
            large_[i] = 1;
            largeList_.push_back(std::uint32_t(i));
            continue;
        }
        for (int z = s.z0; z <= s.z1; ++z)
            for (int x = s.x0; x <= s.x1; ++x) ++cellStart_[std::size_t(z) * cols_ + x];
    }
    for (std::size_t c = 1; c < cells; ++c) cellStart_[c] += cellStart_[c - 1];
    cellStart_[cells] = cellStart_[cells - 1];
    entries_.resize(cellStart_[cells]);
    for (std::size_t i = n; i-- > 0;) {
        if (!live_[i] || large_[i]) continue;
        const CellSpan s = spans_[i];
        for (int z = s.z0; z <= s.z1; ++z)
            for (int x = s.x0; x <= s.x1; ++x) entries_[--cellStart_[std::size_t(z) * cols_ + x]] = std::uint32_t(i);
    }
}

void UniformGrid::FindPairs(std::vector<std::pair<std::uint32_t, std::uint32_t>>& out, std::uint8_t wanted) {
    // found_ only grows: a high-water buffer written without checks inside a cell.
    std::size_t found = 0;
    auto reserve = [this](std::size_t need) {
        if (found_.size() < need) found_.resize(std::max(found_.size() * 2, need));
    };
    for (int z = 0; z < rows_; ++z)
        for (int x = 0; x < cols_; ++x) {
            const std::size_t c = std::size_t(z) * cols_ + x;
            const std::uint32_t begin = cellStart_[c], end = cellStart_[c + 1];
            const std::size_t k = end - begin;
            if (k < 2) continue;
            // The cell's members with a wanted flag first: pairs of two others are never asked for.
            constexpr std::size_t kPad = 3;
            local_.Resize(k + kPad);
            std::size_t front = 0, back = k;
            for (std::uint32_t e = begin; e < end; ++e) {
                const std::uint32_t i = entries_[e];
                const std::size_t at = (live_[i] & wanted) ? front++ : --back;
                const Aabb& b = boxes_[i];
                local_.index[at] = i;
                local_.minX[at] = b.min.x, local_.maxX[at] = b.max.x;
                local_.minY[at] = b.min.y, local_.maxY[at] = b.max.y;
                local_.minZ[at] = b.min.z, local_.maxZ[at] = b.max.z;
                local_.firstX[at] = -std::int32_t(spans_[i].x0 == x);
                local_.firstZ[at] = -std::int32_t(spans_[i].z0 == z);
            }
            const std::size_t w = front;
            if (w == 0) continue;
            for (std::size_t at = k; at < k + kPad; ++at) {
                local_.index[at] = 0;
                local_.minX[at] = local_.minY[at] = local_.minZ[at] = HUGE_VALF;
                local_.maxX[at] = local_.maxY[at] = local_.maxZ[at] = -HUGE_VALF;
                local_.firstX[at] = local_.firstZ[at] = 0;
            }
            reserve(found + w * k);
            std::uint64_t* dst = found_.data();
            const float *mnX = local_.minX.data(), *mxX = local_.maxX.data(), *mnY = local_.minY.data(),
                        *mxY = local_.maxY.data(), *mnZ = local_.minZ.data(), *mxZ = local_.maxZ.data();
            const std::int32_t *fx = local_.firstX.data(), *fz = local_.firstZ.data();
            const std::uint32_t* idx = local_.index.data();
            // A pair sharing several cells is reported by the first cell of their overlap only: the
            // one where the later-starting span of each axis starts.
            for (std::size_t p = 0; p < w; ++p) {
#if defined(__SSE2__)
                const __m128 pMinX = _mm_set1_ps(mnX[p]), pMaxX = _mm_set1_ps(mxX[p]);
                const __m128 pMinY = _mm_set1_ps(mnY[p]), pMaxY = _mm_set1_ps(mxY[p]);
                const __m128 pMinZ = _mm_set1_ps(mnZ[p]), pMaxZ = _mm_set1_ps(mxZ[p]);
                const __m128i pFx = _mm_set1_epi32(fx[p]), pFz = _mm_set1_epi32(fz[p]);
                for (std::size_t q = p + 1; q < k; q += 4) {
                    __m128 hit = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(mnX + q), pMaxX),
                                            _mm_cmple_ps(pMinX, _mm_loadu_ps(mxX + q)));
                    hit = _mm_and_ps(hit, _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(mnZ + q), pMaxZ),
                                                     _mm_cmple_ps(pMinZ, _mm_loadu_ps(mxZ + q))));
                    hit = _mm_and_ps(hit, _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(mnY + q), pMaxY),
                                                     _mm_cmple_ps(pMinY, _mm_loadu_ps(mxY + q))));
                    const __m128i first = _mm_and_si128(
                        _mm_or_si128(pFx, _mm_loadu_si128(reinterpret_cast<const __m128i*>(fx + q))),
                        _mm_or_si128(pFz, _mm_loadu_si128(reinterpret_cast<const __m128i*>(fz + q))));
                    unsigned mask = unsigned(_mm_movemask_ps(_mm_and_ps(hit, _mm_castsi128_ps(first))));
                    while (mask) {
                        const unsigned lane = unsigned(__builtin_ctz(mask));
                        mask &= mask - 1;
                        dst[found++] = PairKey(idx[p], idx[q + lane]);
                    }
                }
#else
                for (std::size_t q = p + 1; q < k; ++q) {
                    const bool hit = (mnX[q] <= mxX[p]) & (mnX[p] <= mxX[q]) & (mnZ[q] <= mxZ[p]) &
                                     (mnZ[p] <= mxZ[q]) & (mnY[q] <= mxY[p]) & (mnY[p] <= mxY[q]) &
                                     (((fx[p] | fx[q]) & (fz[p] | fz[q])) != 0);
                    dst[found] = PairKey(idx[p], idx[q]);
                    found += hit;
                }
#endif
            }
        }
    const std::size_t n = boxes_.size();
    for (std::uint32_t i : largeList_)
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i || !live_[j] || !((live_[i] | live_[j]) & wanted)) continue;
            if (large_[j] && j < i) continue;  // that pair comes from j's turn
            if (!boxes_[i].Overlaps(boxes_[j])) continue;
            reserve(found + 1);
            found_[found++] = PairKey(i, std::uint32_t(j));
        }

    // Ordered by two counting passes, on the second index and then, stably, on the first.
    if (sorted_.size() < found) sorted_.resize(found);
    auto pass = [this, n, found](const std::uint64_t* from, std::uint64_t* to, int shift) {
        count_.assign(n + 1, 0);
        for (std::size_t k = 0; k < found; ++k) ++count_[std::uint32_t(from[k] >> shift) + 1];
        for (std::size_t i = 0; i < n; ++i) count_[i + 1] += count_[i];
        for (std::size_t k = 0; k < found; ++k) to[count_[std::uint32_t(from[k] >> shift)]++] = from[k];
    };
    pass(found_.data(), sorted_.data(), 0);
    pass(sorted_.data(), found_.data(), 32);
    out.resize(found);
    for (std::size_t k = 0; k < found; ++k) out[k] = {std::uint32_t(found_[k] >> 32), std::uint32_t(found_[k])};
}

void UniformGrid::Query(const Aabb& box, std::vector<std::uint32_t>& out) {
    out.clear();
    if (cols_ == 0) return;
    if (++queryStamp_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        queryStamp_ = 1;
    }
    const CellSpan s = CellRange(box);
    for (int z = s.z0; z <= s.z1; ++z)
        for (int x = s.x0; x <= s.x1; ++x) {
            const std::size_t c = std::size_t(z) * cols_ + x;
            for (std::uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
                const std::uint32_t j = entries_[k];
                if (stamp_[j] == queryStamp_) continue;
                stamp_[j] = queryStamp_;
                if (box.Overlaps(boxes_[j])) out.push_back(j);
            }
        }
    for (std::uint32_t j : largeList_)
        if (box.Overlaps(boxes_[j])) out.push_back(j);
    std::sort(out.begin(), out.end());
}

}  // namespace engine
