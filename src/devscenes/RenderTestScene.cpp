/*
 * Builds a still scene out of coloured primitives, one 3D text and a small canvas, and lets a
 * single component change it over time. BuildRenderTestScene lights a root node first, then hangs
 * the camera, the ground, three rows of shapes and the UI below it through small helpers.
 * FogOpening has to sit on the lighting node, since it looks for the HalfLightParam on its own
 * node; it counts logic steps until it rewrites the fog distance.
 */
#include "devscenes/RenderTestScene.h"
#include "devscenes/PreviewLighting.h"
#include "hud/UiBuilding.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "presentation/HalfLightParam.h"

using namespace engine;

namespace content {

using hud::Layout;
namespace {

// Position and scale are local to the parent, so a shape under a row keeps z = 0 and takes its
// depth from the row. The node is returned for callers that go on to change it.
Node* Primitive(Node* parent, const char* name, PrimitiveType type, const ColorRGBA& color, const Vec3& position,
                const Vec3& scale = Vec3(1.0f)) {
    Node* n = parent->CreateChild(name);
    n->SetLocalPosition(position);
    n->SetLocalScale(scale);
    n->AddComponent<MeshRenderer>(type, color);
    return n;
}

// Opens the fog on one logic step, the way the stage writes its fog distances.
class FogOpening : public Cloneable<FogOpening> {
public:
    void FixedUpdate() override {
        // Counting before the test makes the first step number 1, so the change happens on the
        // 41st call; later steps no longer match.
        if (++steps_ != kFogOpenStep) return;
        if (auto* param = GetNode()->GetComponent<HalfLightParam>()) param->halflight_fog_far = 200.0f;
    }

private:
    int steps_ = 0;
};

// A row of every primitive kind at distance z, `spacing` apart.
void Row(Node* parent, const char* name, float z, float spacing) {
    Node* row = parent->CreateChild(name);
    row->SetLocalPosition(Vec3(0, 0, z));
    const float d = spacing;
    // Five shapes centred on x = 0: with a spacing of 1.5 they stand at -3, -1.5, 0, 1.5 and 3.
    Primitive(row, "box", PrimitiveType::BOX, ColorRGBA(0.9f, 0.2f, 0.15f), Vec3(-2 * d, 0.5f, 0));
    Primitive(row, "sphere", PrimitiveType::SPHERE, ColorRGBA(0.95f, 0.85f, 0.2f), Vec3(-d, 0.6f, 0), Vec3(1.2f));
    Primitive(row, "capsule", PrimitiveType::CAPSULE, ColorRGBA(0.2f, 0.45f, 0.95f), Vec3(0, 1.0f, 0));
    Primitive(row, "cylinder", PrimitiveType::CYLINDER, ColorRGBA(0.2f, 0.8f, 0.3f), Vec3(d, 0.75f, 0),
              Vec3(1, 0.75f, 1));
    Primitive(row, "cone", PrimitiveType::CONE, ColorRGBA(1.0f, 0.55f, 0.1f), Vec3(2 * d, 0.75f, 0), Vec3(1.2f, 1.5f, 1.2f));
}

Node* UiRect(Node* parent, const char* name, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot, Vec2 position, Vec2 size) {
    Node* n = parent->CreateChild(name);
    Layout(n, anchor_min, anchor_max, pivot, position, size);
    return n;
}

}  // namespace

void BuildRenderTestScene(Scene& scene) {
    const PreviewLight light{
        ColorRGBA(1.0f, 0.97f, 0.9f), ColorRGBA(0.3f, 0.28f, 0.35f),
        ColorRGBA(0.72f, 0.74f, 0.8f), ColorRGBA(0.62f, 0.75f, 0.88f),
        10.0f, 60.0f};

    Node* root = scene.CreateNode("RenderTest");
    AddPreviewLighting(root, light)->AddComponent<FogOpening>();
    Node* cam = root->CreateChild("Main Camera");
    cam->SetLocalPosition(Vec3(0, 5, -9));
    cam->LookAt(Vec3(0, 1, 6));
    auto* camera = cam->AddComponent<Camera>();
    camera->fov = 60.0f;
    camera->far_clip = 200.0f;
    camera->SetMain();

    Primitive(root, "ground", PrimitiveType::PLANE, ColorRGBA(0.45f, 0.6f, 0.35f), Vec3(0, 0, 40),
              Vec3(30, 1, 120));
    Primitive(root, "road", PrimitiveType::BOX, ColorRGBA(0.75f, 0.7f, 0.6f), Vec3(0, 0.01f, 40), Vec3(6, 0.02f, 120));
    // Along z the rows are 11, 29 and 54 units from the camera at z = -9, which puts them at three
    // depths between the fog distances 10 and 60.
    Row(root, "near", 2.0f, 1.5f);
    Row(root, "middle", 20.0f, 2.0f);
    Row(root, "far", 45.0f, 2.0f);

    Node* glass = Primitive(root, "glass", PrimitiveType::SPHERE, ColorRGBA(1, 1, 1, 0.45f), Vec3(0, 1.2f, -2),
                            Vec3(1.6f));
    glass->GetComponent<MeshRenderer>()->GetMaterial().b_transparent = true;

    // The rotation is copied once, so this has to follow the camera's LookAt.
    Node* number = root->CreateChild("number");
    number->SetLocalPosition(Vec3(-2, 2.3f, 2));
    number->SetRotation(cam->Rotation());   // faces the camera
    number->AddComponent<TextMesh3D>("42", 0.8f, ColorRGBA(1, 1, 1, 1));

    Node* canvas = root->CreateChild("Canvas");
    canvas->AddComponent<UiCanvas>();
    Node* panel = UiRect(canvas, "panel", Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -RenderTestPanel::kTop),
                         Vec2(RenderTestPanel::kWidth, RenderTestPanel::kHeight));
    const auto* c = RenderTestPanel::kColor;
    panel->AddComponent<UiImage>(ColorRGBA(c[0], c[1], c[2], 1));
    // The anchors span the upper half of the panel and the size is added to that span: 900 - 40
    // leaves a width of 860, 20 free on either side, and the height stays 150.
    Node* english = UiRect(panel, "english", Vec2(0, 0.5f), Vec2(1, 1), Vec2(0.5f), Vec2(0), Vec2(-40, 0));
    english->AddComponent<UiText>("Render test: Ready!", 64.0f);
    Node* japanese = UiRect(panel, "japanese", Vec2(0, 0), Vec2(1, 0.5f), Vec2(0.5f), Vec2(0), Vec2(-40, 0));
    japanese->AddComponent<UiText>("敵を倒せ！ ボス戦 スタート", 64.0f)->color = ColorRGBA(1, 0.9f, 0.4f);

    Node* button = UiRect(canvas, "button", Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 120), Vec2(480, 140));
    button->AddComponent<UiImage>(ColorRGBA(0.95f, 0.45f, 0.1f, 1));
    button->AddComponent<UiButton>();
    Node* label = UiRect(button, "label", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
    label->AddComponent<UiText>("OK", 72.0f);
}

}  // namespace content
