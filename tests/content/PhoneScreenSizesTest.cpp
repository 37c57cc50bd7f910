// Readable and reachable on phone screens: at 360x640 CSS px (device pixel ratio 2), 390x844
// (ratio 3) and 1080x2340 device px (ratio 2.75), each with a notch and a home bar as safe-area
// insets, through a whole stage (the run, the boss, the result) and on every page of the pause
// screen, in both text sizes (and both languages with larger text): every text shown is at least 11 CSS px high (larger text: 14),
// every button at least 48 CSS px on its short side and inside the safe area, and no two
// texts, no two buttons and no text and a button it is not part of overlap. Texts standing in
// the world (hit points, the squad's count, "HELP!") are held to the same rules while they are
// within 20 units of the camera and on the screen, and must lie inside the safe area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "autoplay/AutoPlayer.h"
#include "content/GameScene.h"
#include "engine/app/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/platform/Language.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh3D.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/GameContext.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiCanvasSystem.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSpace.h"
#include "engine/ui/UiText.h"
#include "presentation/Billboard.h"
#include "session/PauseMenu.h"
#include "session/ProgressStore.h"
#include "stage/RoadScene.h"
#include "startup/ScenePaths.h"

namespace {

using engine::Node;
using engine::UiBox;
using engine::Vec3;

struct PHONE {
    const char* name;
    int width, height;   // device pixels
    float dpr;
    float top_inset, bottom_inset;   // CSS px: a notch and a home bar
};

struct SHOWN {
    std::string path;
    UiBox box;            // device pixels, y down
    float css_size = 0;   // texts: the line height drawn, in CSS px
    const Node* button = nullptr;   // the button a text belongs to, or the button itself
    bool b_animating = false;
};

std::string PathOf(const Node* node) {
    std::string path = node->Name();
    for (const Node* p = node->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

const Node* ButtonOf(const Node* node) {
    for (; node; node = node->Parent())
        if (auto* b = node->GetComponent<engine::UiButton>(); b && b->Enabled()) return node;
    return nullptr;
}

// A text under a scaled node is in an animation (a pop growing in, a banner flying in): it is
// held to the rules at rest, not mid-way.
bool Animating(const Node* node) {
    for (; node; node = node->Parent())
        if (std::fabs(node->LocalScale().x - 1.0f) > 0.001f || std::fabs(node->LocalScale().y - 1.0f) > 0.001f) return true;
    return false;
}

// The box a text's glyphs take in its rect, as the canvas draws it.
UiBox GlyphBox(const engine::UiText& text, const engine::UiSpace& space) {
    const UiBox rect = space.RectOnScreen();
    const float kx = std::fabs(space.scale.x) / std::fabs(space.scale.y);
    float widest = 0;
    for (const auto& line : text.Lines()) widest = std::max(widest, line.width * kx);
    const float height = text.BlockHeight();
    const float w = rect.max.x - rect.min.x, h = rect.max.y - rect.min.y;
    float x0 = rect.min.x, y0 = rect.min.y;
    if (text.h_align == engine::UiText::HAlign::CENTER) x0 += 0.5f * (w - widest);
    if (text.h_align == engine::UiText::HAlign::RIGHT) x0 += w - widest;
    if (text.v_align == engine::UiText::VAlign::MIDDLE) y0 += 0.5f * (h - height);
    if (text.v_align == engine::UiText::VAlign::BOTTOM) y0 += h - height;
    return {{x0, y0}, {x0 + widest, y0 + height}};
}

void Walk(Node* node, const engine::UiSpace* parent, float dpr, std::vector<SHOWN>& texts, std::vector<SHOWN>& buttons) {
    if (!node->ActiveSelf()) return;
    const auto* canvas = node->GetComponent<engine::UiCanvas>();
    if (!canvas && !parent) {   // above every canvas: no UI yet
        for (int i = 0; i < node->ChildCount(); ++i) Walk(node->Child(i), nullptr, dpr, texts, buttons);
        return;
    }
    engine::UiSpace space;
    if (canvas)
        space = engine::CanvasSpace(canvas->ScaleFactor(), engine::Screen::Width(), engine::Screen::Height());
    else
        space = engine::ChildSpace(*parent, *node, node->GetComponent<engine::RectLayout>());
    if (auto* text = node->GetComponent<engine::UiText>();
        text && text->Enabled() && text->color.a > 0.05f && !text->text.empty() && !text->Lines().empty())
        texts.push_back({PathOf(node), GlyphBox(*text, space), text->LaidSize() / dpr, ButtonOf(node), Animating(node)});
    if (auto* b = node->GetComponent<engine::UiButton>(); b && b->Enabled())
        buttons.push_back({PathOf(node), space.RectOnScreen(), 0, node});
    for (int i = 0; i < node->ChildCount(); ++i) Walk(node->Child(i), &space, dpr, texts, buttons);
}

// The world's signs (texts turned to face the camera) as the main camera shows them, within
// `reach` units of it and at least partly on the screen: the box of each block in device pixels
// (y down) and its line height in CSS px, as drawn (pulses and bounces included). A sign
// growing in from nothing or shrinking away (a node over it scaled below 1) is animating.
// Words built into the scenery (the start gate's) are not signs.
void WorldTexts(float dpr, float reach, std::vector<SHOWN>& texts) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    const Vec3 eye = camera->GetNode()->Position();
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    for (engine::TextMesh3D* text : engine::TextMesh3D::Enabled()) {
        const Node* node = text->GetNode();
        if (!node->ActiveInHierarchy() || text->Text().empty() || text->TintColor().a <= 0.05f) continue;
        bool b_sign = false;
        for (const Node* n = node; n && !b_sign; n = n->Parent()) b_sign = n->GetComponent<Billboard>() != nullptr;
        if (!b_sign) continue;
        const engine::Mat4& world = node->WorldMatrix();
        const Vec3 at(world[3]);
        if (glm::length(at - eye) > reach) continue;
        const engine::Vec2 size = text->LocalSize();
        const float x0 = text->Align() == engine::TextAlign::LEFT ? 0.0f
                         : text->Align() == engine::TextAlign::RIGHT ? -size.x : -0.5f * size.x;
        UiBox box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        bool b_behind = false;
        for (float cx : {x0, x0 + size.x})
            for (float cy : {-0.5f * size.y, 0.5f * size.y}) {
                const Vec3 p = camera->WorldToScreenPoint(Vec3(world * engine::Vec4(cx, cy, 0, 1)), w, h);
                b_behind = b_behind || p.z < camera->near_clip;
                box.min = glm::min(box.min, engine::Vec2(p));
                box.max = glm::max(box.max, engine::Vec2(p));
            }
        if (b_behind || box.max.x < 0 || box.min.x > w || box.max.y < 0 || box.min.y > h) continue;
        const float lines = size.y > 0 ? size.y / text->Size() : 1.0f;
        bool b_growing = false;
        for (const Node* n = node; n && !b_growing; n = n->Parent()) b_growing = n->LocalScale().x < 0.999f;
        texts.push_back({PathOf(node), box, (box.max.y - box.min.y) / lines / dpr, nullptr, b_growing});
    }
}

bool Overlap(const UiBox& a, const UiBox& b) {
    constexpr float kTouching = 0.5f;   // boxes that share an edge do not overlap
    return a.max.x - kTouching > b.min.x && b.max.x - kTouching > a.min.x && a.max.y - kTouching > b.min.y &&
           b.max.y - kTouching > a.min.y;
}

class PhoneScreenSizesTest : public ::testing::TestWithParam<PHONE> {
protected:
    // What the screen shows now, checked; `when` names the moment. Failures are counted once
    // per element and rule, so a long run reports each fault once.
    void CheckScreen(engine::Scene& scene, bool b_large, const char* when) {
        engine::UiDrawList list;
        scene.Subsystem<engine::UiCanvasSystem>().BuildDrawList(list);   // lays every text out as drawn
        std::vector<SHOWN> texts, buttons;
        // Paused, the pause screen covers the rest: only its own subtree is seen.
        for (int i = 0; i < scene.RootCount(); ++i)
            if (!scene.Paused() || scene.Root(i)->Name() == scene_path::kPauseMenu)
                Walk(scene.Root(i), nullptr, GetParam().dpr, texts, buttons);
        const engine::ScreenRect safe = engine::Screen::SafeArea();
        const float h = static_cast<float>(engine::Screen::Height());
        const UiBox safe_box{{safe.x, h - (safe.y + safe.height)}, {safe.x + safe.width, h - safe.y}};
        auto inside = [&safe_box](const UiBox& b) {
            return b.min.x >= safe_box.min.x - 0.5f && b.min.y >= safe_box.min.y - 0.5f &&
                   b.max.x <= safe_box.max.x + 0.5f && b.max.y <= safe_box.max.y + 0.5f;
        };
        const float min_text = b_large ? 14.0f : 11.0f;
        // The world's texts, unless the pause screen covers them.
        const std::size_t first_world = texts.size();
        if (!scene.Paused()) WorldTexts(GetParam().dpr, 20.0f, texts);
        for (std::size_t i = first_world; i < texts.size(); ++i)
            Report(inside(texts[i].box) || texts[i].b_animating, texts[i].path, "world text outside the safe area", when);
        for (const SHOWN& t : texts)
            Report(t.b_animating || t.css_size + 0.01f >= min_text, t.path, "text under " + std::to_string(int(min_text)) + " CSS px: " +
                                                             std::to_string(t.css_size), when);
        for (const SHOWN& b : buttons) {
            const float short_side = std::min(b.box.max.x - b.box.min.x, b.box.max.y - b.box.min.y) / GetParam().dpr;
            Report(short_side + 0.01f >= 48.0f, b.path, "button under 48 CSS px: " + std::to_string(short_side), when);
            Report(inside(b.box), b.path, "button outside the safe area", when);
        }
        // Siblings are layers of one text (shadow, outline, face). The debug menu (a developer's
        // tool) must be large enough and reachable, and may sit over the game's own hints.
        auto parent_of = [](const std::string& path) { return path.substr(0, path.rfind('/')); };
        auto debug = [](const std::string& path) { return path.find("/DebugMenu/") != std::string::npos; };
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                if (parent_of(texts[i].path) != parent_of(texts[j].path) && !debug(texts[i].path) && !debug(texts[j].path) &&
                    !texts[i].b_animating && !texts[j].b_animating)
                    Report(!Overlap(texts[i].box, texts[j].box), texts[i].path + " & " + texts[j].path, "texts overlap", when);
        for (std::size_t i = 0; i < buttons.size(); ++i)
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                Report(!Overlap(buttons[i].box, buttons[j].box), buttons[i].path + " & " + buttons[j].path,
                       "buttons overlap", when);
        for (const SHOWN& t : texts)
            for (const SHOWN& b : buttons)
                if (t.button != b.button && !debug(t.path) && !debug(b.path) && !t.b_animating)
                    Report(!Overlap(t.box, b.box), t.path + " & " + b.path, "text over another button", when);
    }

    void Report(bool b_ok, const std::string& what, const std::string& rule, const char* when) {
        if (b_ok) return;
        const std::string key = what + " | " + rule.substr(0, rule.find(':'));
        if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
        reported_.push_back(key);
        ADD_FAILURE() << GetParam().name << (b_large_ ? ", larger text" : "") << (engine::Language::Get() == engine::SystemLanguage::JAPANESE ? ", ja" : "") << ", " << when << ": " << what << ": " << rule;
    }

    void Play(bool b_large, bool b_japanese) {
        b_large_ = b_large;
        reported_.clear();
        const PHONE& phone = GetParam();
        engine::SetLogSink([](std::string_view) {});
        engine::GameContext context;
        engine::GameContext::Scope scope(context);
        engine::Random::Seed(3);
        engine::Screen::SetSize(phone.width, phone.height);
        const float top = phone.top_inset * phone.dpr, bottom = phone.bottom_inset * phone.dpr;
        engine::Screen::SetSafeArea({0, bottom, static_cast<float>(phone.width), phone.height - top - bottom});
        engine::Scene scene;
        auto& store = scene.Subsystem<content::ProgressStore>();
        content::GameSettings settings;
        settings.b_large_text = b_large;
        settings.b_language_chosen = true;
        settings.language = b_japanese ? engine::SystemLanguage::JAPANESE : engine::SystemLanguage::ENGLISH;
        store.SetSettings(settings);
        scene.Subsystem<content::SettingsOutlet>().b_offer_reset = true;   // as in the browser
        autoplay::AutoPlayer player(scene);
        engine::Input::SetSource(&player);
        content::GameSceneOptions options;
        options.b_debug_menu = true;
        scene.Load([options](engine::Scene& s) { content::BuildGameScene(s, options); });
        engine::FrameLoop loop(scene);
        RoadScene* stage = scene.Find(scene_path::kStageRoot)->GetComponent<RoadScene>();
        auto* menu = scene.Find(scene_path::kPauseMenu)->GetComponent<content::PauseMenu>();
        bool b_pages_seen = false;
        for (int frame = 0; frame < 3200; ++frame) {
            loop.RunFrame(2, 1 / 30.f);
            const auto phase = static_cast<RoadScene::STATE>(stage->stateMachine.CurrentState());
            // From the start on (while the stage initialises the screen is covered in black).
            if (frame % 5 == 0 && phase != RoadScene::STATE::INIT) CheckScreen(scene, b_large, RoadScene::StateName(phase));
            if (!b_pages_seen && phase == RoadScene::STATE::RUN) {
                b_pages_seen = true;
                menu->Pause();
                for (int page = 0; page < content::PauseMenu::kPageCount; ++page) {
                    menu->OpenPage(page);
                    loop.RunFrame(1, 1 / 30.f);
                    CheckScreen(scene, b_large, content::PauseMenu::kPageNames[page]);
                }
                menu->Resume();
            }
        }
        EXPECT_TRUE(b_pages_seen);
        engine::Input::SetSource(nullptr);
        engine::SetLogSink(nullptr);
    }

    bool b_large_ = false;
    std::vector<std::string> reported_;
};

TEST_P(PhoneScreenSizesTest, EveryTextReadsAndEveryButtonIsReachable) {
    Play(false, false);
    Play(true, false);
    Play(true, true);
}

INSTANTIATE_TEST_SUITE_P(Phones, PhoneScreenSizesTest,
                         ::testing::Values(PHONE{"360x640_dpr2", 720, 1280, 2.0f, 24, 0},
                                           PHONE{"390x844_dpr3", 1170, 2532, 3.0f, 47, 34},
                                           PHONE{"1080x2340_dpr2_75", 1080, 2340, 2.75f, 36, 16}),
                         [](const ::testing::TestParamInfo<PHONE>& phone) { return std::string(phone.param.name); });

}  // namespace
