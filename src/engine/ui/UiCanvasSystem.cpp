/*
 * Turns a scene's registered canvases into a list of quads and pointer presses into button clicks.
 * Drawing and ray casting both sort the root canvases and send a visitor through the same
 * WalkNode, so they agree on order, spaces and clipping. DrawVisitor emits quads back to front;
 * RaycastVisitor collects targets in that order and Raycast reverses them. ProcessPointer keeps
 * the pressed button from one frame to a later one, until the release. The sorted list and the hit
 * list are scratch, refilled on each use.
 */
#include "engine/ui/UiCanvasSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Time.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiComponentKind.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/UiText.h"

namespace engine {
namespace {

// Pre-order walk of one canvas subtree (parents drawn before children, children in order),
// carrying each node's layout space and the intersection of the masks above it. A visitor
// returns false when nothing below the node can matter to it (its clip only shrinks further
// down), and the walk leaves that subtree out.
template <class Visit>
void WalkNode(Node* node, const UiSpace* parent_space, UiBox clip, Visit& visit) {
    // ActiveSelf is enough here: SortCanvases admits only canvases active in the hierarchy, and an
    // inactive node cuts off its whole subtree.
    if (!node->ActiveSelf() || node->IsDestroyPending()) return;
    const UiCanvas* canvas = nullptr;
    const RectLayout* layout = nullptr;
    const UiRectMask* mask = nullptr;
    bool b_target = false;   // an enabled image or text that takes part in the ray cast
    const auto& known = UiKindTable(*node);
    for (const auto& component : node->Components()) {   // the first of each, as GetComponent
        const Component* c = component.get();
        switch (UiKindOf(*c, known)) {
        case UiKind::CANVAS: if (!canvas) canvas = static_cast<const UiCanvas*>(c); break;
        case UiKind::LAYOUT: if (!layout) layout = static_cast<const RectLayout*>(c); break;
        case UiKind::MASK: if (!mask) mask = static_cast<const UiRectMask*>(c); break;
        case UiKind::IMAGE: b_target = b_target || (c->Enabled() && static_cast<const UiImage*>(c)->raycast_target); break;
        case UiKind::TEXT: b_target = b_target || (c->Enabled() && static_cast<const UiText*>(c)->raycast_target); break;
        default: break;
        }
    }
    UiSpace space;
    // A nested canvas starts its space again from the screen, but the clip carries on, so masks
    // above it still cut it.
    if (canvas || !parent_space)
        space = CanvasSpace(canvas ? canvas->ScaleFactor() : 1.0f, Screen::Width(), Screen::Height());
    else
        space = ChildSpace(*parent_space, *node, layout);
    if (mask && mask->Enabled()) {
        const ScreenRect& r = space.rect;
        // Insets are in the rect's own units, y up. With x from -50 to 50, Left 10 and Right 20
        // leave -40 to 30; Left 70 and Right 60 would give 20 to -10, so hi is raised to 20 and
        // the width is zero.
        const Vec2 lo(r.x + mask->Left(), r.y + mask->Bottom());
        // Insets wider than the rect leave nothing visible (not a mirrored box).
        const Vec2 hi = glm::max(lo, Vec2(r.x + r.width - mask->Right(), r.y + r.height - mask->Top()));
        clip = clip.Intersect(space.ToScreen(lo, hi));
    }
    // The clip already includes this node's own mask, so the mask cuts the node's own image and
    // text as well as its children.
    if (!visit(node, space, clip, b_target)) return;
    for (int i = 0; i < node->ChildCount(); ++i) WalkNode(node->Child(i), &space, clip, visit);
}

bool Overlaps(const UiBox& a, const UiBox& b) {
    // Strict comparisons: boxes that merely share an edge do not overlap.
    return a.max.x > b.min.x && b.max.x > a.min.x && a.max.y > b.min.y && b.max.y > a.min.y;
}

struct DrawVisitor {
    UiDrawList& out;
    float text_scale;

    bool operator()(Node* node, const UiSpace& space, const UiBox& clip, bool /*b_target*/) {
        if (clip.Empty()) return false;
        const auto& known = UiKindTable(*node);
        for (const auto& component : node->Components()) {
            Component* c = component.get();
            if (!c->Enabled()) continue;
            const UiKind kind = UiKindOf(*c, known);
            if (kind == UiKind::IMAGE)
                EmitImage(*static_cast<const UiImage*>(c), space, clip);
            else if (kind == UiKind::TEXT)
                EmitText(*static_cast<UiText*>(c), space, clip);
        }
        return true;
    }

    void EmitImage(const UiImage& image, const UiSpace& space, const UiBox& clip) {
        // A fully transparent image gives no quad, yet it can still be hit: the ray cast looks at
        // raycast_target and not at the colour.
        if (image.color.a <= 0.0f) return;
        const UiBox box = space.RectOnScreen();
        if (box.Empty() || !Overlaps(box, clip)) return;
        UiQuad& q = out.quads.emplace_back();
        q.min = box.min;
        q.max = box.max;
        q.color = image.color;
        q.source = image.texture ? UiQuad::Source::TEXTURE : UiQuad::Source::COLOR;
        q.texture = image.texture;
        q.clip_min = clip.min;
        q.clip_max = clip.max;
    }

    void EmitText(UiText& text, const UiSpace& space, const UiBox& clip) {
        if (text.color.a <= 0.0f || text.text.empty()) return;
        const float sx = std::fabs(space.scale.x);
        const float sy = std::fabs(space.scale.y);
        const float base_size = text.font_size * sy;
        // Passing this test also proves that sy is above zero, which the division below needs.
        // Written as a negation, it turns away NaN too.
        if (!(base_size > 0.0f)) return;
        const float kx = sx / sy;   // non-uniform scale stretches the glyphs sideways
        const UiBox box = space.RectOnScreen();
        const Vec2 size = box.max - box.min;
        float pixel_size = base_size * text_scale;
        if (text_scale > 1.0f) {
            // Larger, but no wider or taller than the rect (and never below the text's own size):
            // the extent grows with the size, so the last layout tells without laying out twice.
            text.Prepare(text.LaidSize() > 0.0f ? text.LaidSize() : pixel_size);
            float widest = 0.0f;
            for (const UiText::LINE& line : text.Lines()) widest = std::max(widest, line.width);
            // Example with kx 1: base size 40 and text_scale 1.5 ask for 60. If the last layout
            // was at 40 with a widest line of 200, grow is 1.5 and the line would be 300 wide; a
            // rect 240 wide gives fit 0.8, so the size becomes 48. The height is tested the same
            // way and the smaller fit wins. A zero width or height counts as 1, which avoids
            // dividing by zero.
            const float grow = pixel_size / text.LaidSize();
            const float fit = std::min(widest > 0.0f ? size.x / (widest * kx * grow) : 1.0f,
                                       text.BlockHeight() > 0.0f ? size.y / (text.BlockHeight() * grow) : 1.0f);
            if (fit < 1.0f) pixel_size = std::max(base_size, pixel_size * fit);
        }
        text.Prepare(pixel_size);
        if (text.Glyphs().empty()) return;
        float y0 = box.min.y;
        // Text taller than the rect makes the offset negative: a block of 60 in a rect of 40
        // starts 10 above it and overflows equally at both ends.
        if (text.v_align == UiText::VAlign::MIDDLE) y0 += 0.5f * (size.y - text.BlockHeight());
        if (text.v_align == UiText::VAlign::BOTTOM) y0 += size.y - text.BlockHeight();
        y0 = std::round(y0);   // whole pixels keep the glyphs crisp
        for (const UiText::LINE& line : text.Lines()) {
            // Only x values are multiplied by kx: the glyphs are laid out at a size that already
            // includes the vertical scale.
            const float width = line.width * kx;
            float x0 = box.min.x;
            if (text.h_align == UiText::HAlign::CENTER) x0 += 0.5f * (size.x - width);
            if (text.h_align == UiText::HAlign::RIGHT) x0 += size.x - width;
            x0 = std::round(x0);
            for (std::uint32_t i = line.first; i < line.first + line.count; ++i) {
                const GlyphQuad& g = text.Glyphs()[i];
                const UiBox glyph{{x0 + g.min.x * kx, y0 + g.min.y}, {x0 + g.max.x * kx, y0 + g.max.y}};
                // Glyphs wholly outside the clip are dropped here; those partly inside keep their
                // full box and carry the clip bounds in the quad.
                if (!Overlaps(glyph, clip)) continue;
                UiQuad& q = out.quads.emplace_back();
                q.min = glyph.min;
                q.max = glyph.max;
                q.uv_min = g.uv_min;
                q.uv_max = g.uv_max;
                q.color = text.color;
                q.source = UiQuad::Source::FONT_ATLAS;
                q.clip_min = clip.min;
                q.clip_max = clip.max;
            }
        }
    }
};

// Collects the raycast targets under a point, in drawing order. A point outside the clip ends the
// subtree, but one outside the node's rect does not, since children may reach beyond their parent.
struct RaycastVisitor {
    Vec2 point;
    std::vector<Node*>& hits;

    bool operator()(Node* node, const UiSpace& space, const UiBox& clip, bool b_target) {
        if (!clip.Contains(point)) return false;
        if (b_target && space.RectOnScreen().Contains(point)) hits.push_back(node);
        return true;
    }
};

}  // namespace

UiCanvasSystem::UiCanvasSystem(Scene& /*scene*/) {
    canvases_.reserve(16);
    sorted_.reserve(16);
    hits_.reserve(16);
}

void UiCanvasSystem::Register(UiCanvas* canvas) {
    // A second call changes nothing, so a canvas keeps its first index, which decides the order
    // among equal sort_order values.
    if (!canvas || canvas->registered_) return;
    canvas->registered_ = true;
    canvas->registration_index_ = next_registration_++;
    canvases_.push_back(Handle<UiCanvas>(canvas));
}

void UiCanvasSystem::Unregister(UiCanvas* canvas) {
    if (!canvas || !canvas->registered_) return;
    canvas->registered_ = false;
    const Handle<UiCanvas> handle(canvas);
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), handle), canvases_.end());
}

int UiCanvasSystem::CanvasCount() const {
    int count = 0;
    // Handles of destroyed canvases can stay in the list until EndFrame, so only live ones are
    // counted.
    for (const auto& h : canvases_)
        if (h) ++count;
    return count;
}

void UiCanvasSystem::SortCanvases() {
    sorted_.clear();
    for (const auto& h : canvases_) {
        UiCanvas* c = h.Get();
        // Canvases below another canvas are left out because the walk of their root canvas reaches
        // them; listing them would draw them twice.
        if (!c || !c->Enabled() || !c->GetNode()->ActiveInHierarchy() || !c->IsRootCanvas()) continue;
        // Insertion sort: a handful of canvases, no allocation, stable by creation.
        auto it = sorted_.end();
        // Example: with orders 0 and 5 already placed, a later canvas of order 0 moves past the 5
        // and stops after the earlier 0.
        while (it != sorted_.begin()) {
            const UiCanvas* prev = *(it - 1);
            if (prev->sort_order < c->sort_order ||
                (prev->sort_order == c->sort_order && prev->registration_index_ < c->registration_index_))
                break;
            --it;
        }
        sorted_.insert(it, c);
    }
}

void UiCanvasSystem::BuildDrawList(UiDrawList& out) {
    out.quads.clear();
    SortCanvases();
    DrawVisitor visit{out, text_scale};
    for (UiCanvas* c : sorted_) WalkNode(c->GetNode(), nullptr, UiBox{}, visit);
}

void UiCanvasSystem::Raycast(Vec2 screen_point, std::vector<Node*>& out) {
    out.clear();
    SortCanvases();
    RaycastVisitor visit{screen_point, out};
    for (UiCanvas* c : sorted_) WalkNode(c->GetNode(), nullptr, UiBox{}, visit);
    std::reverse(out.begin(), out.end());   // collected back to front
}

std::vector<Node*> UiCanvasSystem::Raycast(Vec2 screen_point) {
    std::vector<Node*> out;
    Raycast(screen_point, out);
    return out;
}

UiButton* UiCanvasSystem::ButtonFor(Node* node) {
    for (Node* n = node; n; n = n->Parent()) {
        // The button is looked for before the canvas ends the search, so one on the canvas node
        // itself still counts. A disabled button is passed over for one higher up; one that is
        // merely not interactable is returned and so blocks those above it.
        if (auto* button = FindUiComponent<UiButton>(*n); button && button->Enabled()) return button;
        if (FindUiComponent<UiCanvas>(*n)) break;
    }
    return nullptr;
}

void UiCanvasSystem::ProcessPointer() {
    const std::uint64_t frame = Time::FrameCount();
    // Several canvases call this in one frame, and a second pass could handle the same press or
    // release again. The flag lets the very first call through whatever the frame count is.
    if (pointer_processed_ && frame == last_pointer_frame_) return;
    pointer_processed_ = true;
    last_pointer_frame_ = frame;

    if (Input::GetMouseButtonDown(0)) {
        Raycast(Input::MousePosition(), hits_);
        // Only the front hit decides: a raycast target that leads to no button blocks the buttons
        // behind it.
        UiButton* button = hits_.empty() ? nullptr : ButtonFor(hits_.front());
        pressed_ = button && button->CanClick() ? Handle<UiButton>(button) : Handle<UiButton>();
    } else if (Input::GetMouseButtonUp(0)) {
        UiButton* pressed = pressed_.Get();
        // Cleared before any handler runs, so a press is used up by its release even when no click
        // follows.
        pressed_.Reset();
        if (!pressed) return;
        Raycast(Input::MousePosition(), hits_);
        UiButton* released = hits_.empty() ? nullptr : ButtonFor(hits_.front());
        // Only the two ends are compared, so a pointer that leaves the button and comes back
        // before the release still clicks.
        if (released == pressed) pressed->Click();   // Click() checks active and interactable
    }
}

UiButton* UiCanvasSystem::PressedButton() const { return pressed_.Get(); }

void UiCanvasSystem::EndFrame() {
    // Drops handles whose canvas is gone, which keeps the list from growing with dead entries.
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [](const Handle<UiCanvas>& h) { return !h; }),
                    canvases_.end());
}

}  // namespace engine
