#pragma once
// Keeps the signs that float over the road readable. The enemies' hit-point discs step aside
// from one another and from the squad's badge instead of piling up (the nearest enemy's disc
// keeps its place, farther ones move to the nearest free spot beside or above it), and discs,
// badge and the allies' "HELP!" bubbles stay whole inside the screen's safe area, and none is
// drawn smaller than the HUD's smallest text (larger with larger text) while it is within
// kFloorReach of the camera (a sign under it grows, beyond it keeps the size it had there). Each sign is moved
// across the view (along the camera's right and up axes) by a screen offset that glides
// towards where it fits, so discs do not jump as a group runs; it is drawn only: nothing the
// game reads moves. Runs after the frame's updates; a run that draws nothing leaves it out.
#include <cstdint>
#include <vector>

#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class RoadScene;

namespace engine {
class Camera;
class Node;
}  // namespace engine

namespace hud {

class SignLayout : public engine::Cloneable<SignLayout> {
public:
    // World sizes of the signs as built: an enemy's disc (0.95 across), the badge's disc
    // (1.25 x 1.0), the "HELP!" bubble (1.5 x 0.72 with its tail).
    static constexpr float kDiscRadius = 0.52f;
    static constexpr float kBadgeRadius = 0.66f;
    static constexpr float kHelpHalfWidth = 0.88f, kHelpHalfHeight = 0.6f;   // with its pulse
    static constexpr float kGapPixels = 4.0f;     // between two discs
    static constexpr float kEdgePixels = 4.0f;    // between a sign and the screen's edge
    static constexpr float kGlidePerSecond = 14.0f;
    // The least line height of a sign's text, in the HUD canvas's units (its 1080 x 1920 frame),
    // times the UI's text scale; signs nearer than kFloorReach world units are held to it.
    static constexpr float kMinTextUnits = 33.0f;
    static constexpr float kFloorReach = 20.0f;

    // A rectangle on the screen, in pixels (origin top left).
    struct AREA {
        engine::Vec2 min{0.0f}, max{0.0f};
    };

    // One sign on the screen, in pixels (origin top left).
    struct SIGN {
        engine::Vec2 center{0.0f};      // where it stands unmoved
        engine::Vec2 half{0.0f};        // half its width and height, for the screen's edges
        float radius = 0.0f;            // for overlaps; 0: kept inside the screen only
        bool b_fixed = false;           // never stepped aside (only kept inside the screen)
        engine::Vec2 previous{0.0f};    // its offset last frame: the nearest fit to it wins
        engine::Vec2 offset{0.0f};      // out: where it fits, from `center`
    };
    // Fits the signs in order: fixed ones first wherever they are, then each of the others
    // where it overlaps none placed before it (else where it overlaps least), all inside a
    // screen of `width` x `height` (within `fit`, its safe area); a sign wholly off the screen is left alone. `placed` is scratch (x, y, radius of the discs placed);
    // nothing is allocated once it has room for the signs.
    static void Arrange(std::vector<SIGN>& signs, float width, float height, const AREA& fit,
                        std::vector<engine::Vec3>& placed);
    static void Arrange(std::vector<SIGN>& signs, float width, float height, std::vector<engine::Vec3>& placed) {
        Arrange(signs, width, height, AREA{{0.0f, 0.0f}, {width, height}}, placed);
    }
    // How much a sign whose text is `text_pixels` high (its line height at its own distance
    // `distance`) grows to reach `floor_pixels`: at least 1.
    static float FloorGrowth(float text_pixels, float distance, float floor_pixels);

    SignLayout();
    SignLayout(const SignLayout& other);   // a copy starts without what it saw
    void LateUpdate() override;

private:
    // A sign node seen in one place of a list, with the local position it was built with.
    struct SLOT {
        engine::Handle<engine::Node> node;
        engine::Vec3 base_local{0.0f};
        engine::Handle<engine::Node> grown;   // scaled up to the size floor (null: none)
        float grow = 1.0f;
        engine::Vec3 base_world{0.0f};
        engine::Vec2 per_right{0.0f}, per_up{0.0f};   // pixels per world unit along the view's axes
        engine::Vec2 offset{0.0f};
        bool b_moved = false;
        int sign = -1;   // its entry in signs_ this frame, -1: not shown
    };
    RoadScene* Stage();
    // Notes the sign `node` (null or hidden: none) for this frame's arrangement.
    // `grown` is the node scaled to reach the size floor and `text_size` the line height of the
    // sign's text in world units (0: no floor).
    void Collect(SLOT& slot, engine::Node* node, const engine::Camera& camera, float radius, engine::Vec2 half,
                 bool b_fixed, engine::Node* grown = nullptr, float text_size = 0.0f);
    void Apply(SLOT& slot, float dt);

    engine::Handle<RoadScene> stage_;
    engine::Handle<engine::Node> hint_;   // the HUD's steering hint
    std::vector<SLOT> discs_;   // by the stage's enemy list
    std::vector<SLOT> helps_;   // by the stage's member list
    SLOT badge_;
    std::vector<SIGN> signs_;
    std::vector<float> depths_;   // of signs_, nearest first once sorted
    std::vector<int> order_;
    std::vector<SIGN> sorted_;
    std::vector<engine::Vec3> placed_;
    engine::Vec3 right_{1, 0, 0}, up_{0, 1, 0};   // the camera's axes this frame
    float width_ = 0, height_ = 0;
    AREA fit_;
    engine::Vec3 badge_spot_{0.0f};   // the badge's place this frame (x, y, radius; radius 0: none)
    float floor_pixels_ = 0;
};

}  // namespace hud
