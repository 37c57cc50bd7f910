/*
 * Files boxes by the x/z columns they cover, in hashed grids whose cells grow from level to level;
 * height plays no part in choosing cells. Bin picks a level and links one entry per column into a
 * bucket chain, and Unbin takes exactly those entries out again, so the column range stored in the
 * proxy must stay untouched between the two. Boxes that cover too many columns on every level go
 * to a plain list. Proxies and entries are recycled through free lists of indices.
 */
#include "engine/physics/SpatialGrid.h"

namespace engine {

// Room for a full stage up front, so colliders moving into more columns than before do not
// grow the pools during play.
SpatialGrid::SpatialGrid() {
    for (int level = 1; level < LEVELS; ++level) {
        // Both factors are exact powers of two, so size and reciprocal stay in step: a cell of 4
        // is followed by 32 and 256.
        levels_[level].cell_size = levels_[level - 1].cell_size * 8.0f;
        levels_[level].inv_cell_size = levels_[level - 1].inv_cell_size * 0.125f;
    }
    proxies_.reserve(1024);
    entries_.reserve(8192);
    Rehash(8192);
}

int SpatialGrid::Add(void* user, const Aabb& fat_box, std::uint32_t layer_bits) {
    int proxy = free_proxy_;
    if (proxy >= 0) {
        // The link to the next free slot must be read before the slot is reset.
        free_proxy_ = proxies_[static_cast<std::size_t>(proxy)].next_free;
        proxies_[static_cast<std::size_t>(proxy)] = Proxy{};
    } else {
        proxy = static_cast<int>(proxies_.size());
        proxies_.emplace_back();
    }
    Proxy& p = proxies_[static_cast<std::size_t>(proxy)];
    p.user = user;
    p.box = fat_box;
    p.layer_bits = layer_bits;
    Bin(proxy);
    return proxy;
}

void SpatialGrid::Move(int proxy, const Aabb& fat_box) {
    Proxy& p = proxies_[static_cast<std::size_t>(proxy)];
    const bool b_was_oversized = p.oversized_index >= 0;
    const int x0 = p.x0, z0 = p.z0, x1 = p.x1, z1 = p.z1, level = p.level;
    p.box = fat_box;
    // An oversized proxy has level -1, so that test comes first and keeps CellOf from being asked
    // about it.
    if (!b_was_oversized && CellOf(fat_box.min.x, level) == x0 && CellOf(fat_box.min.z, level) == z0 &&
        CellOf(fat_box.max.x, level) == x1 && CellOf(fat_box.max.z, level) == z1) {
        // Same columns; the height may have changed.
        levels_[level].bounds = Aabb::Union(levels_[level].bounds, fat_box);
        return;
    }
    // Unbin finds the entries through the old column range, which Bin then overwrites.
    Unbin(proxy);
    Bin(proxy);
}

void SpatialGrid::SetLayerBits(int proxy, std::uint32_t layer_bits) {
    Proxy& p = proxies_[static_cast<std::size_t>(proxy)];
    p.layer_bits = layer_bits;
    // Bits are only added here, so the level's mask can keep a layer its proxies have left; read
    // it as a superset.
    if (p.level >= 0) levels_[p.level].layer_bits |= layer_bits;
}

void SpatialGrid::Remove(int proxy) {
    Unbin(proxy);
    Proxy& p = proxies_[static_cast<std::size_t>(proxy)];
    p.user = nullptr;
    p.next_free = free_proxy_;
    // The next Add hands this number out again, so the caller must forget it.
    free_proxy_ = proxy;
}

void SpatialGrid::Bin(int proxy) {
    Proxy& p = proxies_[static_cast<std::size_t>(proxy)];
    long long cells = 0;
    for (p.level = 0; p.level < LEVELS; ++p.level) {
        p.x0 = CellOf(p.box.min.x, p.level);
        p.z0 = CellOf(p.box.min.z, p.level);
        p.x1 = CellOf(p.box.max.x, p.level);
        p.z1 = CellOf(p.box.max.z, p.level);
        // Widened before subtracting, as the difference of two ints may not fit an int. Columns 2
        // to 4 by 7 to 8 make 3 * 2 = 6 cells.
        cells = (static_cast<long long>(p.x1) - p.x0 + 1) * (static_cast<long long>(p.z1) - p.z0 + 1);
        if (cells <= OVERSIZED_CELLS) break;
    }
    if (p.level == LEVELS) {
        p.level = -1;
        p.oversized_index = static_cast<int>(oversized_.size());
        oversized_.push_back(proxy);
        return;
    }
    // Has to precede the linking below, because Rehash replaces the buckets that `head` refers to.
    if (entry_count_ + static_cast<std::size_t>(cells) > buckets_.size()) Rehash(buckets_.size() * 2);
    Level& grid = levels_[p.level];
    // An empty level starts afresh, dropping bounds left by proxies that are gone.
    grid.bounds = grid.entry_count == 0 ? p.box : Aabb::Union(grid.bounds, p.box);
    grid.entry_count += static_cast<std::size_t>(cells);
    grid.layer_bits |= p.layer_bits;
    for (int cz = p.z0; cz <= p.z1; ++cz) {
        for (int cx = p.x0; cx <= p.x1; ++cx) {
            int e = free_entry_;
            if (e >= 0) {
                free_entry_ = entries_[static_cast<std::size_t>(e)].next;
            } else {
                e = static_cast<int>(entries_.size());
                entries_.emplace_back();
            }
            int& head = buckets_[Bucket(cx, cz, p.level)];
            entries_[static_cast<std::size_t>(e)] = Entry{proxy, cx, cz, p.level, head};
            head = e;
            ++entry_count_;
        }
    }
}

void SpatialGrid::Unbin(int proxy) {
    Proxy& p = proxies_[static_cast<std::size_t>(proxy)];
    if (p.oversized_index >= 0) {
        const int moved = oversized_.back();
        // The last element fills the gap: taking 4 out of [4, 9, 6] leaves [6, 9], and 6 now has
        // index 0. If the proxy is itself the last, its index is cleared only afterwards.
        oversized_[static_cast<std::size_t>(p.oversized_index)] = moved;
        proxies_[static_cast<std::size_t>(moved)].oversized_index = p.oversized_index;
        oversized_.pop_back();
        p.oversized_index = -1;
        return;
    }
    for (int cz = p.z0; cz <= p.z1; ++cz) {
        for (int cx = p.x0; cx <= p.x1; ++cx) {
            // `link` points at whichever index leads to the entry, bucket head or predecessor, so
            // one write unlinks either.
            int* link = &buckets_[Bucket(cx, cz, p.level)];
            while (*link >= 0) {
                Entry& entry = entries_[static_cast<std::size_t>(*link)];
                // Other cells and levels can share the bucket, so the full key is compared.
                if (entry.proxy == proxy && entry.cell_x == cx && entry.cell_z == cz && entry.level == p.level) {
                    const int freed = *link;
                    *link = entry.next;
                    // Marks the entry as free for Rehash, which must not relink it.
                    entry.proxy = -1;
                    entry.next = free_entry_;
                    free_entry_ = freed;
                    --entry_count_;
                    --levels_[p.level].entry_count;
                    break;
                }
                link = &entry.next;
            }
        }
    }
    p.x1 = p.x0 - 1;   // no columns
}

// Keeps buckets at least as many as entries, so bucket chains stay short.
void SpatialGrid::Rehash(std::size_t bucket_count) {
    // Rounded up to a power of two so that size - 1 works as a bit mask: 5000 becomes 8192 with
    // mask 8191.
    std::size_t size = 1;
    while (size < bucket_count) size <<= 1;
    buckets_.assign(size, -1);
    bucket_mask_ = size - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        // Its `next` threads the free list and has to survive.
        if (entry.proxy < 0) continue;   // on the free list
        int& head = buckets_[Bucket(entry.cell_x, entry.cell_z, entry.level)];
        entry.next = head;
        head = static_cast<int>(i);
    }
}

}  // namespace engine
