#pragma once
// Blended things must be drawn back to front where they overlap on screen; where they do not,
// their order does not change the picture. Grouping a back-to-front list lets one draw take
// every member of a group: a later item joins an earlier group of its kind when it overlaps
// nothing drawn between that group and itself, so each pair that overlaps keeps its order.
// Pure math: no GL.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Types.h"
#include "engine/render/Frustum.h"

namespace engine {

// A rectangle in normalised device coordinates.
struct ScreenBox {
    Vec2 min{-std::numeric_limits<float>::infinity()};
    Vec2 max{std::numeric_limits<float>::infinity()};   // default: the whole plane

    bool Overlaps(const ScreenBox& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    void Add(const ScreenBox& o) {
        min = glm::min(min, o.min);
        max = glm::max(max, o.max);
    }
};

// Where a world sphere can land on screen: the corners of its box projected. A sphere that
// reaches behind the camera plane may land anywhere.
inline ScreenBox ProjectSphere(const Mat4& view_proj, const Sphere& s) {
    ScreenBox box{Vec2(std::numeric_limits<float>::infinity()), Vec2(-std::numeric_limits<float>::infinity())};
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p = s.center + s.radius * Vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
        const Vec4 clip = view_proj * Vec4(p, 1.0f);
        if (!(clip.w > 1e-5f)) return ScreenBox{};
        const Vec2 ndc = Vec2(clip) / clip.w;
        box.min = glm::min(box.min, ndc);
        box.max = glm::max(box.max, ndc);
    }
    return box;
}

struct BlendGroup {
    std::size_t head;   // the first member's index
    ScreenBox box;      // around every member
};

// Sets `group` of every item (in back-to-front order; each has a ScreenBox `box`) to an index
// into `groups`, in drawing order. `same(a, b)` tells whether two items can share a draw.
// Sorting the items by (group, original index) then gives an equivalent drawing order.
template <class Item, class Same>
void GroupBlended(std::vector<Item>& items, std::vector<BlendGroup>& groups, Same same) {
    groups.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        std::size_t found = groups.size();
        for (std::size_t g = groups.size(); g-- > 0;) {
            if (same(items[groups[g].head], item)) {
                found = g;
                break;
            }
            if (groups[g].box.Overlaps(item.box)) break;   // it must stay after this group
        }
        if (found == groups.size()) {
            groups.push_back(BlendGroup{i, item.box});
        } else {
            groups[found].box.Add(item.box);
        }
        item.group = static_cast<std::uint32_t>(found);
    }
}

}  // namespace engine
