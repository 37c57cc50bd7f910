/*
 * Moves and scales the signs over the road in screen space, once a frame. LateUpdate has Collect
 * project each sign to pixels into signs_, sorts them by depth, lets Arrange choose an offset for
 * each, and has Apply glide the node there and turn the pixels back into a world position. A slot
 * finds its result through its index into signs_, so that list must keep its order from Collect to
 * Apply. The slots carry the built position and the last offset from frame to frame.
 */
#include "hud/SignLayout.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "actors/Enemy.h"
#include "actors/TeamMember.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiCanvasSystem.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSpace.h"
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
Vec2 Inside(const SignLayout::SIGN& s, Vec2 pos, const SignLayout::AREA& area) {
    // Each axis is fitted alone. With edges 0 and 100 and a gap of 4, a half size of 20 allows 24
    // to 76; a half size of 60 would give 64 to 36, a range std::clamp must not be given, so the
    // middle, 50, is used.
    const float e = SignLayout::kEdgePixels;
    auto fit = [e](float v, float half, float lo_edge, float hi_edge) {
        const float lo = lo_edge + half + e, hi = hi_edge - half - e;
        return lo > hi ? (lo_edge + hi_edge) * 0.5f : std::clamp(v, lo, hi);
    };
    return Vec2(fit(pos.x, s.half.x, area.min.x, area.max.x), fit(pos.y, s.half.y, area.min.y, area.max.y));
}

// Sums how deep a disc at `pos` reaches into the placed ones, gap included: radii 20 and 30 at a
// distance of 40 give 54 - 40 = 14. Zero means the spot is free.
float Overlap(Vec2 pos, float radius, const std::vector<Vec3>& placed) {
    float sum = 0;
    for (const Vec3& p : placed) {
        const float reach = radius + p.z + SignLayout::kGapPixels;
        const float d = glm::length(pos - Vec2(p));
        if (d < reach) sum += reach - d;
    }
    return sum;
}

bool OffScreen(const SignLayout::SIGN& s, float width, float height) {
    return s.center.x < -s.half.x || s.center.x > width + s.half.x || s.center.y < -s.half.y ||
           s.center.y > height + s.half.y;
}

// Where a UI node stands on the screen (null: no canvas above it).
const engine::UiBox* UiBoxOf(const engine::Node* node, engine::UiBox& box) {
    // Climbs at most 16 nodes, `node` included, to find the canvas, then works back down, because
    // each rectangle is laid out within its parent's space. A canvas higher up than that counts as
    // none.
    const engine::Node* chain[16];
    int n = 0;
    const engine::UiCanvas* canvas = nullptr;
    for (const engine::Node* at = node; at && n < 16 && !canvas; at = at->Parent()) {
        canvas = at->GetComponent<engine::UiCanvas>();
        if (!canvas) chain[n++] = at;
    }
    if (!canvas) return nullptr;
    engine::UiSpace space = engine::CanvasSpace(canvas->ScaleFactor(), engine::Screen::Width(), engine::Screen::Height());
    while (n > 0) {
        const engine::Node* child = chain[--n];
        space = engine::ChildSpace(space, *child, child->GetComponent<engine::RectLayout>());
    }
    box = space.RectOnScreen();
    return &box;
}

// The line height of the text on `node`, in world units (0: none).
float LineHeight(const engine::Node* node) {
    const auto* text = node ? node->GetComponent<engine::TextMesh3D>() : nullptr;
    return text ? text->Size() : 0.0f;
}

}  // namespace

// The result scales the text: 10 pixels against a floor of 20 at distance 10 gives 2. Past the
// reach the factor holds steady: 5 pixels at distance 20 and 2.5 at distance 40 both give 4 with
// that floor. No text or no floor gives 1, which also avoids dividing by zero.
float SignLayout::FloorGrowth(float text_pixels, float distance, float floor_pixels) {
    if (text_pixels <= 0 || floor_pixels <= 0) return 1.0f;
    // Beyond the reach the floor shrinks with distance as the sign does: it keeps its size.
    const float floor = distance > kFloorReach ? floor_pixels * kFloorReach / distance : floor_pixels;
    return std::max(1.0f, floor / text_pixels);
}

// Greedy and dependent on order: a sign gives way only to those before it in the list, and a
// placed one is not moved again. The caller therefore puts the signs that should keep their place
// first.
void SignLayout::Arrange(std::vector<SIGN>& signs, float width, float height, const AREA& fit,
                         std::vector<Vec3>& placed) {
    placed.clear();
    for (SIGN& s : signs) {
        // A sign wholly off the screen stays where it is: it is not to be seen.
        if (OffScreen(s, width, height)) {
            // It is not added to `placed` either, so an unseen sign pushes no other aside.
            s.offset = Vec2(0.0f);
            continue;
        }
        const Vec2 home = Inside(s, s.center, fit);
        Vec2 best = home;
        if (!s.b_fixed && s.radius > 0) {
            const Vec2 last = s.center + s.previous;
            // Distance from last frame's spot counts in full and distance from home by half, so a
            // disc does not flip between two equally good sides. A free spot 30 pixels from both
            // costs 45 and beats staying put with one pixel of overlap, which costs 50.
            auto cost = [&](Vec2 c, float extra) {
                return Overlap(c, s.radius, placed) * kOverlapWeight + glm::length(c - last) +
                       0.5f * glm::length(c - home) + extra;
            };
            float best_cost = cost(best, 0);
            for (int round = 0; round < kRounds && Overlap(best, s.radius, placed) > 0; ++round) {
                // `best` may change while the discs are gone through; the candidates of one round
                // all start from the same spot.
                const Vec2 from = best;
                for (const Vec3& p : placed) {
                    const float reach = s.radius + p.z + kGapPixels;
                    const Vec2 d = from - Vec2(p);
                    if (glm::length(d) >= reach) continue;
                    auto consider = [&](Vec2 c, float extra) {
                        // Fitted before it is priced, so a spot the screen's edge pushes back onto
                        // a disc pays for that overlap.
                        c = Inside(s, c, fit);
                        const float k = cost(c, extra);
                        if (k < best_cost) {
                            best_cost = k;
                            best = c;
                        }
                    };
                    // Beside it at the same height, above it, below it (the enemy's body is
                    // there: a last resort), or straight away from it.
                    if (std::fabs(d.y) < reach) {
                        // The sideways step that just clears the disc: with a reach of 50 and a
                        // height difference of 30, w is 40.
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
                    // Two discs on the same point have no direction between them, so the sign goes
                    // straight up (y runs down).
                    consider(Vec2(p) + (len > 1e-3f ? d / len : Vec2(0, -1)) * reach, 0);
                }
            }
        }
        s.offset = best - s.center;
        // Signs of radius 0, the "HELP!" bubbles, are not entered and so hold no place against the
        // discs.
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

// Delegates instead of copying the members, so the copy gets the reserved room and holds no
// handles to the original's nodes.
SignLayout::SignLayout(const SignLayout&) : SignLayout() {}

RoadScene* SignLayout::Stage() {
    if (RoadScene* stage = stage_.Get()) return stage;
    if (RoadScene* stage = GetScene() ? RoadScene::Find(*GetScene()) : nullptr) stage_ = engine::Handle<RoadScene>(stage);
    return stage_.Get();
}

void SignLayout::Collect(SLOT& slot, engine::Node* node, const engine::Camera& camera, float radius, Vec2 half,
                         bool b_fixed, engine::Node* grown, float text_size) {
    if (slot.node.Get() != node) {
        // The slot passes to another node, for instance when the list shifts, so the old one must
        // not keep its growth.
        if (engine::Node* was = slot.grown.Get()) was->SetLocalScale(Vec3(1.0f));
        slot = SLOT{};
        if (node) {
            slot.node = engine::Handle<engine::Node>(node);
            slot.base_local = node->LocalPosition();
        }
    }
    if (slot.grown.Get() != grown) {
        if (engine::Node* was = slot.grown.Get()) was->SetLocalScale(Vec3(1.0f));
        slot.grown = engine::Handle<engine::Node>(grown);
        slot.grow = 1.0f;
    }
    slot.sign = -1;
    // The scale is tested too because ShowWithModel hides a node by scaling it to zero and leaves
    // its active flag on.
    const bool b_shown = node && node->ActiveInHierarchy() && node->LocalScale().x > 0.01f;
    const engine::Node* parent = node ? node->Parent() : nullptr;
    if (!b_shown || !parent) {
        slot.offset = Vec2(0.0f);
        return;
    }
    // Worked out from the built position, not the node's present one, which still holds last
    // frame's shift; otherwise the offsets would add up frame after frame.
    slot.base_world = Vec3(parent->WorldMatrix() * engine::Vec4(slot.base_local, 1.0f));
    const Vec3 at = camera.WorldToScreenPoint(slot.base_world, width_, height_);
    if (at.z < camera.near_clip) {
        slot.offset = Vec2(0.0f);
        return;
    }
    const Vec2 c(at);
    // Projects points one world unit along the view's axes to learn how many pixels a unit covers
    // here. Apply inverts these two vectors.
    slot.per_right = Vec2(camera.WorldToScreenPoint(slot.base_world + right_, width_, height_)) - c;
    slot.per_up = Vec2(camera.WorldToScreenPoint(slot.base_world + up_, width_, height_)) - c;
    // Grown to the size floor, then the sign's own scale (the badge bounces).
    const float per_unit = glm::length(slot.per_right);
    // When the sign itself is the grown node, its local scale is last frame's growth; counting it
    // here would apply the growth twice.
    const float own = node == grown ? 1.0f : node->LocalScale().x;
    const float grow = FloorGrowth(text_size * per_unit, at.z, floor_pixels_);
    if (engine::Node* g = slot.grown.Get(); g && grow != slot.grow) g->SetLocalScale(Vec3(grow));
    slot.grow = grow;
    const float scale = per_unit * own * grow;
    SIGN s;
    s.center = c;
    s.half = half * scale;
    s.radius = radius * scale;
    s.b_fixed = b_fixed;
    s.previous = slot.b_moved ? slot.offset : Vec2(0.0f);
    slot.sign = static_cast<int>(signs_.size());
    signs_.push_back(s);
    // Discs that get this far lie at or beyond the near plane, so -1 sorts the fixed signs ahead
    // of them.
    depths_.push_back(b_fixed ? -1.0f : at.z);
}

void SignLayout::Apply(SLOT& slot, float dt) {
    engine::Node* node = slot.node.Get();
    if (!node) return;
    if (slot.sign < 0) {
        // Back to the built position, so the next showing starts without an old shift.
        if (slot.b_moved) node->SetLocalPosition(slot.base_local);
        slot.b_moved = false;
        return;
    }
    // The exponential share makes the glide independent of the frame rate: a step of 1/60 s covers
    // about 21% of the way and one of 1/30 s about 37%, the same as two short ones.
    const Vec2 target = signs_[static_cast<std::size_t>(slot.sign)].offset;
    // A sign that just showed starts where it fits; a shown one glides there.
    slot.offset = slot.b_moved ? slot.offset + (target - slot.offset) * (1.0f - std::exp(-kGlidePerSecond * dt))
                               : target;
    slot.b_moved = true;
    // Gliding, it still stays whole inside the safe area and off the badge; leaving the screen
    // it is gone at once, not gliding out through the screen's edge.
    const SIGN& sign = signs_[static_cast<std::size_t>(slot.sign)];
    if (OffScreen(sign, width_, height_)) {
        slot.offset = target;
    } else {
        Vec2 pos = Inside(sign, sign.center + slot.offset, fit_);
        // Needs badge_spot_ from this frame. The badge is told apart by its address so that it
        // does not push itself away, and bubbles, with radius 0, are let through.
        if (&slot != &badge_ && badge_spot_.z > 0 && sign.radius > 0) {
            const Vec2 d = pos - Vec2(badge_spot_);
            const float reach = sign.radius + badge_spot_.z + kGapPixels, len = glm::length(d);
            if (len < reach) pos = Inside(sign, Vec2(badge_spot_) + (len > 1e-3f ? d / len : Vec2(1, 0)) * reach, fit_);
        }
        slot.offset = pos - sign.center;
    }
    // The world offset along the view's right and up axes that moves it by `offset` pixels.
    const Vec2 a = slot.per_right, b = slot.per_up;
    // Solves offset = a * s + b * t by Cramer's rule. With a = (100, 0), b = (0, -100) and an
    // offset of (50, -20), det is -10000, s is 0.5 and t is 0.2 world units. A determinant near
    // zero has no usable answer, and the node is left where it is.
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
    const engine::ScreenRect safe = engine::Screen::SafeArea();   // origin lower left
    // Turns the y axis over: on a screen 1920 high, a safe area starting at 100 and 1700 high
    // spans 120 to 1820 from the top.
    fit_ = AREA{{safe.x, height_ - (safe.y + safe.height)}, {safe.x + safe.width, height_ - safe.y}};
    // The HUD's canvas units in pixels, as its canvas fits a portrait screen (and no larger on a wide one).
    const float unit = std::min(width_ / 1080.0f, height_ / 1920.0f);
    const auto* ui = GetScene() ? GetScene()->FindSubsystem<engine::UiCanvasSystem>() : nullptr;
    // At text scale 1 the floor is 33 pixels on a 1080 x 1920 screen and about 18.6 on 1920 x
    // 1080, where the height decides.
    floor_pixels_ = kMinTextUnits * unit * (ui ? ui->text_scale : 1.0f);
    // While the steering hint shows, signs stay above its plate.
    if (!hint_.Get()) hint_ = engine::Handle<engine::Node>(stage->GetNode()->Find("Hud/Canvas/Area/Hint"));
    const engine::Node* hint = hint_.Get();
    const auto* plate = hint ? hint->GetComponent<engine::UiImage>() : nullptr;
    // A plate faded to an alpha of 0.05 or less no longer holds the signs up.
    engine::UiBox box;
    if (plate && hint->ActiveInHierarchy() && plate->TintColor().a > 0.05f && UiBoxOf(hint, box))
        fit_.max.y = std::min(fit_.max.y, box.min.y);
    const engine::Quat view = camera->GetNode()->Rotation();
    right_ = view * Vec3(1, 0, 0);
    up_ = view * Vec3(0, 1, 0);
    signs_.clear();
    depths_.clear();

    engine::Node* badge = data->center_points ? data->center_points->Find("Badge/sign") : nullptr;
    engine::Node* badge_text = badge ? badge->Find("TextMesh") : nullptr;
    Collect(badge_, badge, *camera, kBadgeRadius, Vec2(kBadgeRadius), true, badge_text, LineHeight(badge_text));
    GrowTo(discs_, data->enemies.size());
    for (std::size_t i = 0; i < data->enemies.size(); ++i) {
        engine::Node* number = data->enemies[i]->GetNode()->Find("number");
        engine::Node* text = number ? number->Find("TextMesh") : nullptr;
        const bool b_shown = text && text->ActiveSelf();
        Collect(discs_[i], b_shown ? number : nullptr, *camera, kDiscRadius, Vec2(kDiscRadius), false,
                b_shown ? text : nullptr, LineHeight(text));
    }
    GrowTo(helps_, data->team_members.size());
    for (std::size_t i = 0; i < data->team_members.size(); ++i) {
        engine::Node* help = data->team_members[i]->help;
        // The words of the language shown (the bubble itself pulses: the sign grows as a whole).
        float words = 0;
        if (engine::Node* bubble = help ? help->Find("bubble") : nullptr)
            for (int k = 0; k < bubble->ChildCount(); ++k)
                if (bubble->Child(k)->ActiveSelf()) words = std::max(words, LineHeight(bubble->Child(k)));
        Collect(helps_[i], help, *camera, 0.0f, Vec2(kHelpHalfWidth, kHelpHalfHeight), true, help, words);
    }

    // Fixed signs first, then the discs nearest first: the nearest enemy's disc keeps its place.
    order_.clear();
    // Sorts indices rather than the signs, since the slots point into signs_ by position; the
    // results are copied back through the same indices below.
    for (std::size_t i = 0; i < signs_.size(); ++i) order_.push_back(static_cast<int>(i));
    std::sort(order_.begin(), order_.end(), [this](int a, int b) {
        return depths_[static_cast<std::size_t>(a)] < depths_[static_cast<std::size_t>(b)];
    });
    sorted_.clear();
    for (int i : order_) sorted_.push_back(signs_[static_cast<std::size_t>(i)]);
    Arrange(sorted_, width_, height_, placed_);
    for (std::size_t k = 0; k < order_.size(); ++k) signs_[static_cast<std::size_t>(order_[k])] = sorted_[k];

    // Radius 0 tells Apply that there is no badge to keep clear of.
    badge_spot_ = Vec3(0.0f);
    if (badge_.sign >= 0) {
        const SIGN& b = signs_[static_cast<std::size_t>(badge_.sign)];
        badge_spot_ = Vec3(b.center + b.offset, b.radius);
    }
    const float dt = engine::Time::FrameDelta();
    Apply(badge_, dt);
    for (std::size_t i = 0; i < data->enemies.size(); ++i) Apply(discs_[i], dt);
    for (std::size_t i = 0; i < data->team_members.size(); ++i) Apply(helps_[i], dt);
}

}  // namespace hud
