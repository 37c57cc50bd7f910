#pragma once
// Grows a watcher's per-actor list to `n` entries, never shrinking it: once reserved for a
// stage it allocates only when a stage outgrows the reserve.
#include <cstddef>
#include <vector>

template <class T>
void GrowTo(std::vector<T>& seen, std::size_t n) {
    if (seen.size() < n) seen.resize(n);
}
