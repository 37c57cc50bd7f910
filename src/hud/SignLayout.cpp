#include "hud/SignLayout.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "actors/Enemy.h"
#include "actors/TeamMember.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Time.h"
#include "feedback/GrowTo.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"

namespace hud {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kOverlapWeight = 50.0f;   // a pixel of overlap costs as much as 50 of moving
constexpr int kRounds = 3;                // steps aside from the discs a spot still overlaps

// The nearest spot to `pos` where the sign lies whole inside the screen (centred where it
// cannot fit).
Vec2 Inside(const SignLayout::SIGN& s, Vec2 pos, float width, float height) {
    const float e = SignLayout::kEdgePixels;
    auto fit = [e](float v, float half, float size) {
        const float lo = half + e, hi = size - half - e;
        return lo > hi ? size * 0.5f : std::clamp(v, lo, hi);
    };
    return Vec2(fit(pos.x, s.half.x, width), fit(pos.y, s.half.y, height));
}

float Overlap(Vec2 pos, float radius, const std::vector<Vec3>& placed) {
    float sum = 0;
    for (const Vec3& p : placed) {
        const float reach = radius + p.z + SignLayout::kGapPixels;
        const float d = glm::length(pos - Vec2(p));
        if (d < reach) sum += reach - d;
    }
    return sum;
}

}  // namespace

void SignLayout::Arrange(std::vector<SIGN>& signs, float width, float height, std::vector<Vec3>& placed) {
    placed.clear();
    for (SIGN& s : signs) {
        // A sign wholly off the screen stays where it is: it is not to be seen.
        if (s.center.x < -s.half.x || s.center.x > width + s.half.x || s.center.y < -s.half.y ||
            s.center.y > height + s.half.y) {
            s.offset = Vec2(0.0f);
            continue;
        }
        const Vec2 home = Inside(s, s.center, width, height);
        Vec2 best = home;
        if (!s.b_fixed && s.radius > 0) {
            const Vec2 last = s.center + s.previous;
            auto cost = [&](Vec2 c, float extra) {
                return Overlap(c, s.radius, placed) * kOverlapWeight + glm::length(c - last) +
                       0.5f * glm::length(c - home) + extra;
            };
            float best_cost = cost(best, 0);
            for (int round = 0; round < kRounds && Overlap(best, s.radius, placed) > 0; ++round) {
                const Vec2 from = best;
                for (const Vec3& p : placed) {
                    const float reach = s.radius + p.z + kGapPixels;
                    const Vec2 d = from - Vec2(p);
                    if (glm::length(d) >= reach) continue;
                    auto consider = [&](Vec2 c, float extra) {
                        c = Inside(s, c, width, height);
                        const float k = cost(c, extra);
                        if (k < best_cost) {
                            best_cost = k;
                            best = c;
                        }
                    };
                    // Beside it at the same height, above it, below it (the enemy's body is
                    // there: a last resort), or straight away from it.
                    if (std::fabs(d.y) < reach) {
                        const float w = std::sqrt(reach * reach - d.y * d.y);
                        consider(Vec2(p.x - w, from.y), 0);
                        consider(Vec2(p.x + w, from.y), 0);
                    }
                    if (std::fabs(d.x) < reach) {
                        const float h = std::sqrt(reach * reach - d.x * d.x);
                        consider(Vec2(from.x, p.y - h), 0);
                        consider(Vec2(from.x, p.y + h), reach);
                    }
                    const float len = glm::length(d);
                    consider(Vec2(p) + (len > 1e-3f ? d / len : Vec2(0, -1)) * reach, 0);
                }
            }
        }
        s.offset = best - s.center;
        if (s.radius > 0) placed.push_back(Vec3(best, s.radius));
    }
}

SignLayout::SignLayout() {
    discs_.reserve(1024);
    helps_.reserve(256);
    signs_.reserve(1024);
    depths_.reserve(1024);
    order_.reserve(1024);
    sorted_.reserve(1024);
    placed_.reserve(1024);
}

SignLayout::SignLayout(const SignLayout&) : SignLayout() {}

RoadScene* SignLayout::Stage() {
    if (RoadScene* stage = stage_.Get()) return stage;
    if (RoadScene* stage = GetScene() ? RoadScene::Find(*GetScene()) : nullptr) stage_ = engine::Handle<RoadScene>(stage);
    return stage_.Get();
}

void SignLayout::Collect(SLOT& slot, engine::Node* node, const engine::Camera& camera, float radius, Vec2 half,
                         bool b_fixed) {
    if (slot.node.Get() != node) {
        slot = SLOT{};
        if (node) {
            slot.node = engine::Handle<engine::Node>(node);
            slot.base_local = node->LocalPosition();
        }
    }
    slot.sign = -1;
    const bool b_shown = node && node->ActiveInHierarchy() && node->LocalScale().x > 0.01f;
    const engine::Node* parent = node ? node->Parent() : nullptr;
    if (!b_shown || !parent) {
        slot.offset = Vec2(0.0f);
        return;
    }
    slot.base_world = Vec3(parent->WorldMatrix() * engine::Vec4(slot.base_local, 1.0f));
    const Vec3 at = camera.WorldToScreenPoint(slot.base_world, width_, height_);
    if (at.z < camera.near_clip) {
        slot.offset = Vec2(0.0f);
        return;
    }
    const Vec2 c(at);
    slot.per_right = Vec2(camera.WorldToScreenPoint(slot.base_world + right_, width_, height_)) - c;
    slot.per_up = Vec2(camera.WorldToScreenPoint(slot.base_world + up_, width_, height_)) - c;
    // Pixels per world unit, times the sign's own scale (the badge bounces).
    const float scale = glm::length(slot.per_right) * node->LocalScale().x;
    SIGN s;
    s.center = c;
    s.half = half * scale;
    s.radius = radius * scale;
    s.b_fixed = b_fixed;
    s.previous = slot.b_moved ? slot.offset : Vec2(0.0f);
    slot.sign = static_cast<int>(signs_.size());
    signs_.push_back(s);
    depths_.push_back(b_fixed ? -1.0f : at.z);
}

void SignLayout::Apply(SLOT& slot, float dt) {
    engine::Node* node = slot.node.Get();
    if (!node) return;
    if (slot.sign < 0) {
        if (slot.b_moved) node->SetLocalPosition(slot.base_local);
        slot.b_moved = false;
        return;
    }
    const Vec2 target = signs_[static_cast<std::size_t>(slot.sign)].offset;
    // A sign that just showed starts where it fits; a shown one glides there.
    slot.offset = slot.b_moved ? slot.offset + (target - slot.offset) * (1.0f - std::exp(-kGlidePerSecond * dt))
                               : target;
    slot.b_moved = true;
    // The world offset along the view's right and up axes that moves it by `offset` pixels.
    const Vec2 a = slot.per_right, b = slot.per_up;
    const float det = a.x * b.y - a.y * b.x;
    if (std::fabs(det) < 1e-6f) return;
    const float s = (slot.offset.x * b.y - slot.offset.y * b.x) / det;
    const float t = (a.x * slot.offset.y - a.y * slot.offset.x) / det;
    const Vec3 world = slot.base_world + right_ * s + up_ * t;
    node->SetPosition(world);
}

void SignLayout::LateUpdate() {
    RoadScene* stage = Stage();
    const RoadSceneData* data = stage ? stage->roadSceneData.Get() : nullptr;
    const engine::Camera* camera = engine::Camera::Main();
    if (!data || !camera) return;
    width_ = static_cast<float>(engine::Screen::Width());
    height_ = static_cast<float>(engine::Screen::Height());
    const engine::Quat view = camera->GetNode()->Rotation();
    right_ = view * Vec3(1, 0, 0);
    up_ = view * Vec3(0, 1, 0);
    signs_.clear();
    depths_.clear();

    engine::Node* badge = data->center_points ? data->center_points->Find("Badge/sign") : nullptr;
    Collect(badge_, badge, *camera, kBadgeRadius, Vec2(kBadgeRadius), true);
    GrowTo(discs_, data->enemies.size());
    for (std::size_t i = 0; i < data->enemies.size(); ++i) {
        engine::Node* number = data->enemies[i]->GetNode()->Find("number");
        const engine::Node* text = number ? number->Find("TextMesh") : nullptr;
        Collect(discs_[i], text && text->ActiveSelf() ? number : nullptr, *camera, kDiscRadius, Vec2(kDiscRadius),
                false);
    }
    GrowTo(helps_, data->team_members.size());
    for (std::size_t i = 0; i < data->team_members.size(); ++i)
        Collect(helps_[i], data->team_members[i]->help, *camera, 0.0f, Vec2(kHelpHalfWidth, kHelpHalfHeight), true);

    // Fixed signs first, then the discs nearest first: the nearest enemy's disc keeps its place.
    order_.clear();
    for (std::size_t i = 0; i < signs_.size(); ++i) order_.push_back(static_cast<int>(i));
    std::sort(order_.begin(), order_.end(), [this](int a, int b) {
        return depths_[static_cast<std::size_t>(a)] < depths_[static_cast<std::size_t>(b)];
    });
    sorted_.clear();
    for (int i : order_) sorted_.push_back(signs_[static_cast<std::size_t>(i)]);
    Arrange(sorted_, width_, height_, placed_);
    for (std::size_t k = 0; k < order_.size(); ++k) signs_[static_cast<std::size_t>(order_[k])] = sorted_[k];

    const float dt = engine::Time::FrameDelta();
    Apply(badge_, dt);
    for (std::size_t i = 0; i < data->enemies.size(); ++i) Apply(discs_[i], dt);
    for (std::size_t i = 0; i < data->team_members.size(); ++i) Apply(helps_[i], dt);
}

}  // namespace hud
