/*
 * Sets up a small road scene with the stage's screens in it and starts the requested one.
 * BuildScreensTestScene places the boss bar and the effect screen below a node with the stage
 * root's name; the driver on the root finds them through that name on its first Update, not while
 * the scene is being built. After that the driver just keeps the safe area up to date.
 */
#include "devscenes/ScreensTestScene.h"
#include "devscenes/PreviewLighting.h"

#include <string>

#include "content/StageScreens.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "presentation/BossUI.h"
#include "presentation/Effect2D.h"
#include "startup/ScenePaths.h"

namespace content {
namespace {

using engine::ColorRGBA;
using engine::Node;
using engine::Vec3;

// The names IsScreensTestName accepts. They have to match the strings compared in
// ScreensTestDriver::Update, where an unlisted name hides the cover and shows nothing more.
constexpr std::string_view kNames[] = {"READY_START", "FAILED", "COMPLETE", "BOSS", "BLACK"};

class ScreensTestDriver : public engine::Cloneable<ScreensTestDriver> {
public:
    explicit ScreensTestDriver(std::string_view name = {}) : what(name) {}

    void Update() override {
        // Comes before the b_shown test, so the safe area is set before the screen starts and
        // still follows later size changes of a tall window.
        SimulateNotch();
        if (b_shown) return;
        // Set before the lookup, which therefore runs once whether or not it finds both
        // components.
        b_shown = true;
        Node* stage = GetNode()->Find(scene_path::kStageRootName);
        Effect2D* effect = stage ? stage->GetComponentInChildren<Effect2D>() : nullptr;
        BossUI* boss = stage ? stage->GetComponentInChildren<BossUI>() : nullptr;
        if (!effect || !boss) return;
        if (what == "BLACK") {
            effect->ShowBlack();
            return;
        }
        effect->HideBlack();
        if (what == "BOSS") {
            boss->ViewStartHpBar();
            boss->SetHp(0.65f);
            return;
        }
        // The report can arrive in a later frame, so it captures its own copy of the name and
        // nothing of the driver.
        const std::string name = what;
        auto report = [name](const std::string& text) {
            engine::LogLine("screens: " + name + " reported '" + text + "' at frame " +
                            std::to_string(engine::Time::FrameCount()));
        };
        if (what == "READY_START") effect->Show_READY_START(report);
        if (what == "FAILED") effect->Show_FAILED(report);
        if (what == "COMPLETE") effect->Show_COMPLETE(report);
    }

private:
    static void SimulateNotch() {
        const int w = engine::Screen::Width();
        const int h = engine::Screen::Height();
        // Exactly 2:1 is left alone. At 1080 x 2400 the top strip is 108 and the bottom one 60,
        // which gives a safe area with y = 60 and height 2232; y counts from the bottom edge.
        if (h <= 2 * w) return;
        const float top = 0.045f * static_cast<float>(h);
        const float bottom = 0.025f * static_cast<float>(h);
        const engine::ScreenRect safe{0.0f, bottom, static_cast<float>(w), static_cast<float>(h) - top - bottom};
        const engine::ScreenRect now = engine::Screen::SafeArea();
        if (now.y != safe.y || now.height != safe.height || now.width != safe.width)
            engine::Screen::SetSafeArea(safe);
    }

    // A copy, as the string_view given to the constructor may not outlive the build.
    std::string what;
    bool b_shown = false;
};

Node* Primitive(Node* parent, const char* name, engine::PrimitiveType type, ColorRGBA color, Vec3 position,
                Vec3 scale) {
    Node* n = parent->CreateChild(name);
    n->SetLocalPosition(position);
    n->SetLocalScale(scale);
    n->AddComponent<engine::MeshRenderer>(type, color);
    return n;
}

}  // namespace

bool IsScreensTestName(std::string_view name) {
    for (std::string_view n : kNames)
        if (n == name) return true;
    return false;
}

void BuildScreensTestScene(engine::Scene& scene, std::string_view banner) {
    const PreviewLight light{
        ColorRGBA(1.0f, 0.97f, 0.9f), ColorRGBA(0.3f, 0.28f, 0.35f),
        ColorRGBA(0.72f, 0.74f, 0.8f), ColorRGBA(0.55f, 0.72f, 0.9f),
        12.0f, 70.0f};

    Node* root = scene.CreateNode("ScreensTest");
    AddPreviewLighting(root, light);
    Node* cam = root->CreateChild("Main Camera");
    cam->SetLocalPosition(Vec3(0, 6, -10));
    cam->LookAt(Vec3(0, 0, 8));
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->far_clip = 200.0f;
    camera->SetMain();

    // A road running into the distance between two grass verges, with a few posts along it.
    Primitive(root, "Grass", engine::PrimitiveType::PLANE, ColorRGBA(0.42f, 0.62f, 0.32f), Vec3(0, 0, 40),
              Vec3(40, 1, 140));
    Primitive(root, "Road", engine::PrimitiveType::BOX, ColorRGBA(0.72f, 0.66f, 0.56f), Vec3(0, 0.01f, 40),
              Vec3(7, 0.02f, 140));
    for (int i = 0; i < 6; ++i) {
        // Six pairs of posts, at z = 4, 13, 22, 31, 40 and 49.
        const float z = 4.0f + 9.0f * static_cast<float>(i);
        for (float x : {-4.6f, 4.6f})
            Primitive(root, "Post", engine::PrimitiveType::CYLINDER, ColorRGBA(0.85f, 0.35f, 0.25f), Vec3(x, 0.8f, z),
                      Vec3(0.4f, 0.8f, 0.4f));
    }

    Node* stage = root->CreateChild(scene_path::kStageRootName);
    BuildBossUI(stage);
    BuildEffect2D(stage);
    root->AddComponent<ScreensTestDriver>(banner);
}

}  // namespace content
