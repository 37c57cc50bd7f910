#pragma once
// Broadphase of the physics world: spatial hashes of columns over the ground plane (x, z), in
// levels of growing column size (1, 8, 64 and 512 units). The game's world is a long, flat
// road and its casts are short (20-unit ground rays straight down, spear segments of a
// fraction of a unit), so a cast walks one or a few columns of each level and meets only the
// colliders standing in them, however many there are on the whole road.
// Each collider is entered, with its box fattened by a margin, in every column its box touches
// on the finest level where that is at most OVERSIZED_CELLS columns, so a road-sized ground box
// sits in a handful of coarse columns instead of being tested by every cast; a collider that
// moves inside its fat box stays where it is. Colliders too large even for the coarsest level
// sit in a short list that every cast checks. Columns hash into one table of buckets; entries
// come from one pool with a free list, so after warm-up neither moves nor casts allocate.
#include <cstdint>
#include <vector>

#include "engine/physics/CastRay.h"

namespace engine {

class SpatialGrid {
public:
    static constexpr float CELL_SIZE = 1.0f;   // of the finest level
    static constexpr int LEVELS = 4;           // each level's columns 8 times the size of the one below
    static constexpr int OVERSIZED_CELLS = 256;

    SpatialGrid();
    // Returns the proxy; a cast whose mask shares no bit with `layer_bits` passes it by.
    int Add(void* user, const Aabb& fat_box, std::uint32_t layer_bits = ~0u);
    void Move(int proxy, const Aabb& fat_box);
    void SetLayerBits(int proxy, std::uint32_t layer_bits);
    void Remove(int proxy);
    const Aabb& FatBox(int proxy) const { return proxies_[static_cast<std::size_t>(proxy)].box; }

    // Calls visit(user, max_t) once for every proxy whose fat box the ray meets within max_t,
    // coarsest level first, column by column along the ray; `visit` may shorten max_t, and a
    // level's walk stops once the nearest hit lies within the columns already walked.
    template <class Visit>
    void Cast(const CastRay& ray, std::uint32_t layer_mask, float& max_t, Visit&& visit);
    template <class Visit>
    void Cast(const CastRay& ray, float& max_t, Visit&& visit) { Cast(ray, ~0u, max_t, visit); }
    int LevelOf(int proxy) const { return proxies_[static_cast<std::size_t>(proxy)].level; }   // -1: oversized

private:
    struct Proxy {
        Aabb box;
        void* user = nullptr;
        std::uint32_t layer_bits = ~0u;
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;   // columns covered on its level, inclusive
        int level = 0;
        int oversized_index = -1;
        std::uint32_t stamp = 0;                 // the last cast that visited it
        int next_free = -1;
    };
    struct Entry {
        int proxy;
        int cell_x;
        int cell_z;
        int level;
        int next;   // next entry of the bucket, or of the free list
    };
    struct Level {
        float cell_size = CELL_SIZE;
        float inv_cell_size = 1.0f / CELL_SIZE;
        Aabb bounds;                  // of every box ever entered in its columns
        std::uint32_t layer_bits = 0;   // of every proxy ever entered: a cast asking none skips the level
        std::size_t entry_count = 0;
    };

    int CellOf(float v, int level) const {
        const float f = v * levels_[level].inv_cell_size;
        if (f >= -1.0e9f && f <= 1.0e9f) {   // the floor by truncation, one down below zero
            const int i = static_cast<int>(f);
            return i - (static_cast<float>(i) > f ? 1 : 0);
        }
        return static_cast<int>(std::clamp(std::floor(f), -1.0e9f, 1.0e9f));
    }
    std::size_t Bucket(int cell_x, int cell_z, int level) const {
        const auto h = static_cast<std::uint32_t>(cell_x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(cell_z) * 0x85EBCA77u ^
                       static_cast<std::uint32_t>(level) * 0xC2B2AE35u;
        return (h ^ (h >> 15)) & bucket_mask_;
    }
    void Bin(int proxy);
    void Unbin(int proxy);
    void Rehash(std::size_t bucket_count);
    template <class Visit>
    void VisitProxy(int proxy, const CastRay& ray, float& max_t, Visit& visit);
    template <class Visit>
    void TestProxy(const Proxy& p, const CastRay& ray, float& max_t, Visit& visit);
    template <class Visit>
    void VisitColumn(int level, int cx, int cz, const CastRay& ray, float& max_t, Visit& visit);
    template <class Visit>
    void WalkLevel(int level, const CastRay& ray, float& max_t, Visit& visit);
    std::uint32_t cast_mask_ = ~0u;   // of the cast under way

    std::vector<Proxy> proxies_;
    std::vector<Entry> entries_;
    std::vector<int> buckets_;     // first entry of each bucket
    std::vector<int> oversized_;   // proxies kept out of the columns
    Level levels_[LEVELS];
    std::size_t bucket_mask_ = 0;
    std::size_t entry_count_ = 0;   // of all levels
    int free_proxy_ = -1;
    int free_entry_ = -1;
    std::uint32_t stamp_ = 0;
};

// The cheap checks inline, in the column walk; the box test and the visit out of it.
template <class Visit>
inline __attribute__((always_inline)) void SpatialGrid::VisitProxy(int proxy, const CastRay& ray, float& max_t,
                                                                   Visit& visit) {
    Proxy& p = proxies_[static_cast<std::size_t>(proxy)];
    if (p.stamp == stamp_ || !(p.layer_bits & cast_mask_)) return;   // met already, or not asked for
    p.stamp = stamp_;
    TestProxy(p, ray, max_t, visit);
}

template <class Visit>
void SpatialGrid::TestProxy(const Proxy& p, const CastRay& ray, float& max_t, Visit& visit) {
    if (ray.HitsBox(p.box, max_t)) visit(p.user, max_t);
}

template <class Visit>
inline __attribute__((always_inline)) void SpatialGrid::Cast(const CastRay& ray, std::uint32_t layer_mask, float& max_t,
                                                             Visit&& visit) {
    cast_mask_ = layer_mask;
    if (++stamp_ == 0) {   // the stamp wrapped: forget old stamps
        for (Proxy& p : proxies_) p.stamp = 0;
        stamp_ = 1;
    }
    for (int proxy : oversized_) VisitProxy(proxy, ray, max_t, visit);
    for (int level = LEVELS - 1; level >= 0; --level) WalkLevel(level, ray, max_t, visit);
}

template <class Visit>
inline __attribute__((always_inline)) void SpatialGrid::VisitColumn(int level, int cx, int cz, const CastRay& ray,
                                                                    float& max_t, Visit& visit) {
    for (int e = buckets_[Bucket(cx, cz, level)]; e >= 0; e = entries_[static_cast<std::size_t>(e)].next) {
        const Entry& entry = entries_[static_cast<std::size_t>(e)];
        if (entry.cell_x == cx && entry.cell_z == cz && entry.level == level) VisitProxy(entry.proxy, ray, max_t, visit);
    }
}

template <class Visit>
inline __attribute__((always_inline)) void SpatialGrid::WalkLevel(int level, const CastRay& ray, float& max_t,
                                                                  Visit& visit) {
    const Level& grid = levels_[level];
    float t = 0.0f, t_end = 0.0f;
    if (grid.entry_count == 0 || !(grid.layer_bits & cast_mask_)) return;
    if (ray.direction.x == 0.0f && ray.direction.z == 0.0f) {
        // Straight up or down (the ground rays): the ray's own column holds everything it can
        // meet. A ray that misses the level's bounds misses each box in them, so the column's
        // own box tests stand in for that test.
        VisitColumn(level, CellOf(ray.origin.x, level), CellOf(ray.origin.z, level), ray, max_t, visit);
        return;
    }
    if (!ray.Clip(grid.bounds, max_t, t, t_end)) return;
    // Walk the columns the ray crosses between t and t_end, in order.
    const Vec3 start = ray.origin + ray.direction * t;
    int cx = CellOf(start.x, level), cz = CellOf(start.z, level);
    const Vec3 end = ray.origin + ray.direction * t_end;
    const int end_x = CellOf(end.x, level), end_z = CellOf(end.z, level);
    const int step_x = ray.direction.x > 0.0f ? 1 : -1;
    const int step_z = ray.direction.z > 0.0f ? 1 : -1;
    const float delta_x = grid.cell_size * std::fabs(ray.inv_direction.x);
    const float delta_z = grid.cell_size * std::fabs(ray.inv_direction.z);
    auto next_boundary = [&](int cell, int step, float o, float inv) {
        const float boundary = static_cast<float>(step > 0 ? cell + 1 : cell) * grid.cell_size;
        return (boundary - o) * inv;
    };
    float t_next_x = next_boundary(cx, step_x, ray.origin.x, ray.inv_direction.x);
    float t_next_z = next_boundary(cz, step_z, ray.origin.z, ray.inv_direction.z);
    // Rounding may leave the walk a column short of or past the end cell; the count bounds it.
    int steps_left = std::abs(end_x - cx) + std::abs(end_z - cz) + 2;
    while (steps_left-- > 0) {
        VisitColumn(level, cx, cz, ray, max_t, visit);
        const float t_leave = std::min(std::min(t_next_x, t_next_z), t_end);
        // Done at the segment's end, or once the nearest hit lies within the columns walked:
        // whatever reaches into them is entered in them.
        if (t_leave >= std::min(t_end, max_t)) return;
        if (t_next_x < t_next_z) {
            cx += step_x;
            t_next_x += delta_x;
        } else {
            cz += step_z;
            t_next_z += delta_z;
        }
    }
}

}  // namespace engine
