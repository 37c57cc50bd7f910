#include "content/StageScreens.h"
#include "hud/UiBuilding.h"
#include "hud/BossBarCharge.h"

#include <memory>
#include <string>
#include <vector>

#include "core/AnimCallbackEvent.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Node.h"
#include "engine/scene/Tintable.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/UiText.h"
#include "presentation/BossUI.h"
#include "presentation/Effect2D.h"
#include "presentation/UILang.h"

namespace content {
namespace {

using engine::AnimationClip;
using engine::ColorRGBA;
using engine::Node;
using engine::Vec2;
using engine::Vec3;
using hud::FittedArea;
using hud::Layout;
using hud::ScreenCanvas;

constexpr int kBossUiSortOrder = 10;
constexpr int kEffectSortOrder = 20;   // banners and the cover above the boss bar
constexpr float kBossBarWidth = 1080 - 28 - 150 - 28 - 20;   // up to the pause button (150 wide), a gap before it

// ---- building blocks

// A child covering its parent's rect, grown by `grow` units in total along each axis.
Node* Stretched(Node* parent, const char* name, Vec2 grow = Vec2(0.0f)) {
    Node* node = parent->CreateChild(name);
    Layout(node, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, grow);
    return node;
}

// A horizontal strip across the parent: full width, `height` units, centred at `y` above the
// parent's centre.
Node* Strip(Node* parent, const char* name, float y, float height, ColorRGBA color) {
    Node* node = parent->CreateChild(name);
    Layout(node, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, y}, {0, height});
    node->AddComponent<engine::UiImage>(color)->raycast_target = false;
    return node;
}

engine::UiText* Label(Node* node, const std::string& text, float size, ColorRGBA color) {
    auto* label = node->AddComponent<engine::UiText>(text, size);
    label->color = color;
    label->raycast_target = false;
    return label;
}

// A big title that reads as outlined: a soft drop shadow, four dark copies offset on the
// diagonals (the outline), and the bright face on top.
// One outlined title text: a drop shadow, four dark offset copies as the outline, the face.
// `outline` is the outline's width as a fraction of the size (the Japanese face is a light
// one, so it gets a wider outline to stand as bold as the Latin).
void OutlinedText(Node* title, const char* name, const std::string& text, float size, ColorRGBA face, ColorRGBA edge,
                  float outline) {
    Node* block = Stretched(title, name);
    const float e = size * outline;
    Node* shadow = Stretched(block, "Shadow");
    shadow->SetLocalPosition(Vec3(0, -size * 0.09f, 0));
    Label(shadow, text, size, ColorRGBA(0, 0, 0, 0.45f));
    const Vec2 offsets[] = {{-e, e}, {e, e}, {-e, -e}, {e, -e}};
    const char* names[] = {"EdgeA", "EdgeB", "EdgeC", "EdgeD"};
    for (int i = 0; i < 4; ++i) {
        Node* copy = Stretched(block, names[i]);
        copy->SetLocalPosition(Vec3(offsets[i], 0));
        Label(copy, text, size, edge);
    }
    Label(Stretched(block, "Face"), text, size, face);
}

// A banner title in English and Japanese; the screen's UILang keeps the system's language.
Node* Title(Node* parent, const char* name, const std::string& en, const std::string& ja, float size, ColorRGBA face,
            ColorRGBA edge) {
    Node* title = Stretched(parent, name);
    OutlinedText(title, "Text-EN", en, size, face, edge, 0.035f);
    OutlinedText(title, "Text-JP", ja, size * 1.1f, face, edge, 0.06f);
    return title;
}

// A coloured band with a light top rim, a dark bottom rim and a faint sheen on its upper
// half: the ribbon every banner sits on.
Node* Band(Node* parent, float height, ColorRGBA body, ColorRGBA top_rim, ColorRGBA bottom_rim) {
    Node* band = Strip(parent, "Band", 0, height, body);
    Strip(band, "Sheen", height * 0.25f, height * 0.5f, ColorRGBA(1, 1, 1, 0.12f));
    Strip(band, "RimTop", height * 0.5f - 7, 14, top_rim);
    Strip(band, "RimBottom", -height * 0.5f + 7, 14, bottom_rim);
    return band;
}

// The path of `node` below `root` ("" for root itself).
std::string PathBelow(const Node* root, const Node* node) {
    std::string path;
    for (const Node* n = node; n && n != root; n = n->Parent())
        path = path.empty() ? n->Name() : n->Name() + "/" + path;
    return path;
}

const engine::Tintable* TintOf(const Node* node) {
    for (const auto& component : node->Components())
        if (auto* tint = dynamic_cast<const engine::Tintable*>(component.get())) return tint;
    return nullptr;
}

// An alpha track for every tinted node of `subtree`: each key is a factor of the node's own
// alpha as built, so translucent pieces keep their proportion while the whole fades.
void Fade(AnimationClip& clip, const Node* banner, const Node* subtree,
          const std::vector<engine::AnimationKey<float>>& factors) {
    if (const engine::Tintable* tint = TintOf(subtree)) {
        const float base = tint->TintColor().a;
        std::vector<engine::AnimationKey<float>> keys;
        for (const auto& k : factors) keys.push_back({k.time, k.value * base});
        clip.Alpha(PathBelow(banner, subtree), keys);
    }
    for (int i = 0; i < subtree->ChildCount(); ++i) Fade(clip, banner, subtree->Child(i), factors);
}

// Sets every tinted node of `subtree` to its pose at the clip's start (alpha factor `f`), so a
// banner never shows a frame of its built state before its animation has posed it.
void SetAlphaFactor(Node* subtree, float f) {
    for (const auto& component : subtree->Components()) {
        if (auto* tint = dynamic_cast<engine::Tintable*>(component.get())) {
            ColorRGBA c = tint->TintColor();
            c.a *= f;
            tint->SetTintColor(c);
            break;
        }
    }
    for (int i = 0; i < subtree->ChildCount(); ++i) SetAlphaFactor(subtree->Child(i), f);
}

// The banner node: a strip across the middle of the area with its relay and animator.
Node* Banner(Node* area, const char* name, float y) {
    Node* banner = area->CreateChild(name);
    Layout(banner, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, y}, {0, 480});
    banner->AddComponent<AnimCallbackEvent>();
    return banner;
}

void Play(Node* banner, std::shared_ptr<AnimationClip> clip) {
    banner->AddComponent<engine::Animator>()->SetDefaultState(std::move(clip));
    banner->SetActive(false);
}

// ---- the banners

// "READY?" slides in across a blue ribbon, leaves to the left, "GO!" punches in; the end is
// reported just before the ribbon is gone, then the banner closes itself so the road is clear
// whatever the caller does with the report.
void BuildReadyStart(Node* area) {
    Node* banner = Banner(area, "READY_START", 120);
    Node* band = Band(banner, 300, ColorRGBA(0.10f, 0.38f, 0.92f, 0.95f), ColorRGBA(0.55f, 0.85f, 1.0f, 1),
                      ColorRGBA(0.03f, 0.12f, 0.40f, 1));
    Node* ready = Title(banner, "Ready", "READY?", "よーい", 200, ColorRGBA(1, 1, 1, 1), ColorRGBA(0.04f, 0.10f, 0.35f, 1));
    Node* go = Title(banner, "Go", "GO!", "スタート！", 220, ColorRGBA(1.0f, 0.88f, 0.15f, 1), ColorRGBA(0.45f, 0.12f, 0.0f, 1));

    auto clip = std::make_shared<AnimationClip>("READY_START", kBannerLength, AnimationClip::ONCE);
    clip->Scale("Band", {{0.0f, {1, 0, 1}}, {0.18f, {1, 1.15f, 1}}, {0.26f, {1, 1, 1}},
                         {1.70f, {1, 1, 1}}, {1.90f, {1, 0, 1}}});
    Fade(*clip, banner, band, {{0.0f, 0}, {0.15f, 1}, {1.75f, 1}, {1.92f, 0}});
    clip->Position("Ready", {{0.10f, {1300, 0, 0}}, {0.36f, {-40, 0, 0}}, {0.44f, {0, 0, 0}},
                             {0.95f, {0, 0, 0}}, {1.15f, {-1300, 0, 0}}});
    clip->Scale("Ready", {{0.36f, {1, 1, 1}}, {0.44f, {1.08f, 1.08f, 1}}, {0.55f, {1, 1, 1}}});
    clip->Active("Go", {{0.0f, false}, {1.10f, true}});
    clip->Scale("Go", {{1.10f, {3, 3, 1}}, {1.28f, {0.9f, 0.9f, 1}}, {1.36f, {1, 1, 1}},
                       {1.75f, {1, 1, 1}}, {1.95f, {1.4f, 1.4f, 1}}});
    Fade(*clip, banner, go, {{1.10f, 0}, {1.22f, 1}, {1.75f, 1}, {1.93f, 0}});
    clip->Event(kBannerEndEvent, "CallEvent", "end");
    clip->Event(kBannerLength, "CloseSelf");

    band->SetLocalScale(Vec3(1, 0, 1));
    SetAlphaFactor(band, 0);
    ready->SetLocalPosition(Vec3(1300, 0, 0));
    go->SetActive(false);
    Play(banner, clip);
}

// "FAILED" drops onto a dark ribbon with red rims and shakes once; it holds until hidden.
void BuildFailed(Node* area) {
    Node* banner = Banner(area, "FAILED", 120);
    Node* band = Band(banner, 280, ColorRGBA(0.10f, 0.07f, 0.10f, 0.92f), ColorRGBA(0.95f, 0.18f, 0.16f, 1),
                      ColorRGBA(0.55f, 0.04f, 0.05f, 1));
    Node* title = Title(banner, "Title", "FAILED", "失敗…", 200, ColorRGBA(1.0f, 0.24f, 0.20f, 1), ColorRGBA(0.22f, 0.0f, 0.02f, 1));

    auto clip = std::make_shared<AnimationClip>("FAILED", kBannerLength, AnimationClip::ONCE);
    clip->Scale("Band", {{0.0f, {1, 0, 1}}, {0.20f, {1, 1, 1}}});
    Fade(*clip, banner, band, {{0.0f, 0}, {0.20f, 1}});
    clip->Position("Title", {{0.10f, {0, 520, 0}}, {0.34f, {0, -24, 0}}, {0.42f, {0, 0, 0}},
                             {0.50f, {-18, 0, 0}}, {0.56f, {16, 0, 0}}, {0.62f, {-10, 0, 0}},
                             {0.68f, {6, 0, 0}}, {0.74f, {0, 0, 0}}});
    clip->Scale("Title", {{0.34f, {1.12f, 0.88f, 1}}, {0.46f, {1, 1, 1}}});
    Fade(*clip, banner, title, {{0.10f, 0}, {0.30f, 1}});
    clip->Event(kBannerEndEvent, "CallEvent", "end");

    band->SetLocalScale(Vec3(1, 0, 1));
    SetAlphaFactor(band, 0);
    title->SetLocalPosition(Vec3(0, 520, 0));
    SetAlphaFactor(title, 0);
    Play(banner, clip);
}

// A royal ribbon with gold rims sweeps in from the left, "COMPLETE!" pops in gold and
// pulses once; it holds until hidden.
void BuildComplete(Node* area) {
    Node* banner = Banner(area, "COMPLETE", 120);
    Node* band = Band(banner, 300, ColorRGBA(0.30f, 0.10f, 0.58f, 0.95f), ColorRGBA(1.0f, 0.82f, 0.25f, 1),
                      ColorRGBA(0.70f, 0.42f, 0.05f, 1));
    Node* title = Title(banner, "Title", "COMPLETE!", "クリア！", 160, ColorRGBA(1.0f, 0.86f, 0.22f, 1),
                        ColorRGBA(0.32f, 0.13f, 0.0f, 1));

    auto clip = std::make_shared<AnimationClip>("COMPLETE", kBannerLength, AnimationClip::ONCE);
    clip->Position("Band", {{0.0f, {-1300, 0, 0}}, {0.25f, {0, 0, 0}}});
    Fade(*clip, banner, band, {{0.0f, 0}, {0.20f, 1}});
    clip->Scale("Title", {{0.20f, {0.2f, 0.2f, 1}}, {0.42f, {1.25f, 1.25f, 1}}, {0.52f, {1, 1, 1}},
                          {0.95f, {1, 1, 1}}, {1.15f, {1.07f, 1.07f, 1}}, {1.35f, {1, 1, 1}}});
    Fade(*clip, banner, title, {{0.20f, 0}, {0.36f, 1}});
    clip->Event(kBannerEndEvent, "CallEvent", "end");

    band->SetLocalPosition(Vec3(-1300, 0, 0));
    SetAlphaFactor(band, 0);
    title->SetLocalScale(Vec3(0.2f, 0.2f, 1));
    SetAlphaFactor(title, 0);
    Play(banner, clip);
}

}  // namespace

engine::Node* BuildEffect2D(engine::Node* parent) {
    if (!parent) return nullptr;
    Node* screen = parent->CreateChild("Effect2D");
    Node* canvas = ScreenCanvas(screen, kEffectSortOrder);

    Node* black = Stretched(canvas, "Black");
    black->AddComponent<engine::UiImage>(ColorRGBA(0, 0, 0, 1))->raycast_target = false;

    Node* area = FittedArea(canvas);
    BuildReadyStart(area);
    BuildFailed(area);
    BuildComplete(area);

    screen->AddComponent<Effect2D>();
    screen->AddComponent<UILang>();
    return screen;
}

engine::Node* BuildBossUI(engine::Node* parent) {
    if (!parent) return nullptr;
    Node* screen = parent->CreateChild("BossUI");
    Node* canvas = ScreenCanvas(screen, kBossUiSortOrder);
    Node* area = FittedArea(canvas);

    // A gold-rimmed dark frame along the top of the safe area, level with the pause button in
    // the top right corner and clear of it (28 units from the edges, the button 150 wide).
    Node* hp_bar = area->CreateChild("hp_bar");
    Layout(hp_bar, {0, 1}, {0, 1}, {0, 1}, {28, -28}, {kBossBarWidth, 128});
    hp_bar->AddComponent<engine::UiImage>(ColorRGBA(0.95f, 0.72f, 0.22f, 1))->raycast_target = false;
    Node* inner = Stretched(hp_bar, "Frame", Vec2(-10, -10));
    inner->AddComponent<engine::UiImage>(ColorRGBA(0.09f, 0.05f, 0.09f, 0.95f))->raycast_target = false;

    Node* label = hp_bar->CreateChild("Label");
    Layout(label, {0, 0}, {0, 1}, {0, 0.5f}, {24, 0}, {190, 0});
    // Both languages; the screen's UILang keeps the system's.
    const char* names[2] = {"Label-EN", "Label-JP"};
    const char* words[2] = {"BOSS", "ボス"};
    // A warm white face in a red outline: it reads on the dark frame in both scripts.
    for (int lang = 0; lang < 2; ++lang)
        OutlinedText(label, names[lang], words[lang], 68, ColorRGBA(1.0f, 0.95f, 0.86f, 1),
                     ColorRGBA(0.85f, 0.12f, 0.08f, 1), lang == 0 ? 0.045f : 0.06f);

    constexpr float kBarX = 226, kBarWidth = kBossBarWidth - kBarX - 24, kBarHeight = 72;
    Node* track = hp_bar->CreateChild("Track");
    Layout(track, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {kBarX, 0}, {kBarWidth, kBarHeight});
    track->AddComponent<engine::UiImage>(ColorRGBA(0.28f, 0.04f, 0.06f, 1))->raycast_target = false;

    // Anchors equal and on the left, pivot left: the size delta's x is the bar's width, and the
    // mask's right inset clips the empty part.
    Node* bar = hp_bar->CreateChild("bar");
    Layout(bar, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {kBarX, 0}, {kBarWidth, kBarHeight});
    bar->AddComponent<engine::UiRectMask>();
    Node* fill = Stretched(bar, "Fill");
    fill->AddComponent<engine::UiImage>(ColorRGBA(1.0f, 0.22f, 0.16f, 1))->raycast_target = false;
    Node* shine = fill->CreateChild("Shine");
    Layout(shine, {0, 1}, {1, 1}, {0.5f, 1}, {0, -6}, {-12, kBarHeight * 0.3f});
    shine->AddComponent<engine::UiImage>(ColorRGBA(1.0f, 0.75f, 0.65f, 0.55f))->raycast_target = false;

    // The light at the fill's leading edge while the bar charges up (hud::BossBarCharge).
    Node* glint = hp_bar->CreateChild("Glint");
    Layout(glint, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {kBarX, 0}, {20, kBarHeight + 24});
    glint->AddComponent<engine::UiImage>(ColorRGBA(1.0f, 1.0f, 0.88f, 0))->raycast_target = false;
    hp_bar->AddComponent<hud::BossBarCharge>();

    hp_bar->SetActive(false);
    screen->AddComponent<BossUI>();
    screen->AddComponent<UILang>();
    return screen;
}

}  // namespace content
