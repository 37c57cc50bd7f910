/*
 * Builds the game's actors, props and course pieces as trees of nodes carrying coloured primitive
 * meshes. AddJoint makes an unscaled pivot and AddPart hangs a scaled mesh from it, so turning a
 * joint carries everything below it. Road pieces add colliders through GroundBox, mostly with the
 * collider's own mesh hidden and a separate plain part drawn in its place. Node names identify
 * limbs, labels and props, and some repeat under different parents, so a lookup may need the
 * parent too. Builders return the root they created and leave its placement to the caller.
 */
#include "content/Models.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/Node.h"
#include "presentation/UILang.h"
#include "engine/math/Trig.h"

namespace content {

using engine::ColorRGBA;
using engine::Node;
using engine::PrimitiveType;
using engine::Vec3;

namespace {

constexpr PrimitiveType BOX = PrimitiveType::BOX;
constexpr PrimitiveType SPH = PrimitiveType::SPHERE;
constexpr PrimitiveType CAP = PrimitiveType::CAPSULE;
constexpr PrimitiveType CYL = PrimitiveType::CYLINDER;
constexpr PrimitiveType CONE = PrimitiveType::CONE;
constexpr PrimitiveType PLANE = PrimitiveType::PLANE;
// How far a floor drawn over another one at the same height is lifted to win the depth test.
constexpr float kFloorLift = 0.006f;
// The collider of a road piece: longer than the piece as drawn, from local z -0.3, so that
// neighbouring pieces' colliders overlap wherever the course turns or crests.
constexpr float kColliderStart = -0.3f;
// Reaches local z 10.3, so with ten-unit pieces one collider ends at 10.3 where the next has
// already begun at 9.7, a shared stretch of 0.6.
constexpr float kColliderLength = 10.6f;

const ColorRGBA kBlack{0.08f, 0.06f, 0.07f, 1};
const ColorRGBA kWhite{0.97f, 0.97f, 0.95f, 1};
const ColorRGBA kBoot{0.32f, 0.2f, 0.12f, 1};
const ColorRGBA kLeather{0.5f, 0.3f, 0.16f, 1};
const ColorRGBA kRed{0.9f, 0.16f, 0.14f, 1};
const ColorRGBA kGold{1.0f, 0.78f, 0.2f, 1};

// Multiplies the colour channels and keeps alpha. A factor above 1 lightens, and nothing is
// clamped, so a bright channel can pass 1: 0.95 at 1.12 gives 1.064.
ColorRGBA Shade(const ColorRGBA& c, float f) { return ColorRGBA(c.r * f, c.g * f, c.b * f, c.a); }

// A part drawn as it is, unaffected by the light (glowing eyes, flames, lamps).
Node* Glow(Node* parent, const char* name, PrimitiveType type, const ColorRGBA& color, const Vec3& p, const Vec3& s,
           const Vec3& euler = Vec3(0.0f)) {
    // Built by AddPart first because that call adds the MeshRenderer whose material is changed
    // here.
    Node* n = AddPart(parent, name, type, color, p, s, euler);
    n->GetComponent<engine::MeshRenderer>()->GetMaterial().b_lit = false;
    return n;
}

// A solid ground box whose top face lies at `top_y`, on the ground layer.
Node* GroundBox(Node* parent, const char* name, const ColorRGBA& color, float top_y, const Vec3& center_xz,
                const Vec3& size) {
    // The centre is set half a height below the wanted top, so a box 0.5 high with its top at 0 is
    // centred at -0.25. The y of center_xz is ignored. The size goes into the node's scale, which
    // means that a collider size set later is multiplied by that scale.
    Node* n = AddPart(parent, name, BOX, color, Vec3(center_xz.x, top_y - size.y * 0.5f, center_xz.z), size);
    n->SetLayer(kGroundLayer);
    n->AddComponent<engine::BoxCollider>();
    return n;
}

// A two-tier conifer standing on p. Size multiplies offsets and scales alike, which keeps the
// parts touching at any size: at size 1 the trunk ends at 1.4 inside the low crown (1.0 to 2.8),
// and the high crown (2.15 to 3.65) starts inside the low one.
void Tree(Node* parent, const char* name, const Vec3& p, float size, const ColorRGBA& leaves) {
    Node* tree = AddJoint(parent, name, p);
    AddPart(tree, "trunk", CYL, palette::kWood, Vec3(0, 0.7f * size, 0), Vec3(0.35f, 0.7f, 0.35f) * size);
    AddPart(tree, "crown_low", CONE, leaves, Vec3(0, 1.9f * size, 0), Vec3(2.2f, 1.8f, 2.2f) * size);
    AddPart(tree, "crown_high", CONE, Shade(leaves, 1.12f), Vec3(0, 2.9f * size, 0), Vec3(1.6f, 1.5f, 1.6f) * size);
}

// Like Tree but with round crowns: at size 1 the trunk reaches 1.6, well into the main crown,
// which starts at 1.25. The second, lighter sphere is set off to one side to break the outline.
void RoundTree(Node* parent, const char* name, const Vec3& p, float size, const ColorRGBA& leaves) {
    Node* tree = AddJoint(parent, name, p);
    AddPart(tree, "trunk", CYL, palette::kWood, Vec3(0, 0.8f * size, 0), Vec3(0.4f, 0.8f, 0.4f) * size);
    AddPart(tree, "crown", SPH, leaves, Vec3(0, 2.3f * size, 0), Vec3(2.4f, 2.1f, 2.4f) * size);
    AddPart(tree, "crown_side", SPH, Shade(leaves, 1.1f), Vec3(0.6f * size, 2.0f * size, 0.3f * size),
            Vec3(1.4f) * size);
}

// The larger sphere is centred at 0.35 with a half height of 0.4, so it dips 0.05 into the ground
// at size 1 and shows no gap beneath.
void Bush(Node* parent, const char* name, const Vec3& p, float size, const ROADSIDE& look) {
    Node* bush = AddJoint(parent, name, p);
    AddPart(bush, "a", SPH, look.bush, Vec3(0, 0.35f * size, 0), Vec3(1.1f, 0.8f, 1.0f) * size);
    AddPart(bush, "b", SPH, Shade(look.bush, 1.15f), Vec3(0.5f * size, 0.3f * size, 0.2f * size), Vec3(0.8f) * size);
    AddPart(bush, "flower", SPH, look.bloom, Vec3(0.1f * size, 0.7f * size, -0.3f * size), Vec3(0.22f) * size);
}

// One part without a joint, so the name belongs to the scaled mesh itself and anything attached to
// it would be stretched as well. Its half height of 0.35 exceeds the 0.2 lift, which beds the
// stone in the ground.
void Rock(Node* parent, const char* name, const Vec3& p, float size, const ROADSIDE& look) {
    AddPart(parent, name, SPH, look.rock, p + Vec3(0, 0.2f * size, 0), Vec3(1.2f, 0.7f, 0.9f) * size, Vec3(0, 30, 8));
}

// A pine with a cap of snow on each tier.
void SnowyTree(Node* parent, const char* name, const Vec3& p, float size, const ROADSIDE& look) {
    // Tree returns nothing, so the node is looked up again by name; the name must therefore be
    // unique under this parent, or the snow could land on another tree.
    Tree(parent, name, p, size, look.pine);
    Node* tree = parent->Find(name);
    // Each cap shares its tier's apex and is slightly wider than the tier where it ends. At size 1
    // the low cap spans 1.9 to 2.8 and is 1.3 wide at its foot, where the green cone measures 1.1,
    // so the snow lies outside the leaves instead of vanishing in them.
    AddPart(tree, "snow_low", CONE, kWhite, Vec3(0, 2.35f * size, 0), Vec3(1.3f, 0.9f, 1.3f) * size);
    AddPart(tree, "snow_high", CONE, kWhite, Vec3(0, 3.3f * size, 0), Vec3(0.9f, 0.7f, 0.9f) * size);
}

// The figure faces -z: the nose is a cone turned -90 degrees about x, which swings its point from
// up to -z. Body, head and hat overlap (0 to 1.2, 1.05 to 1.85 and 1.75 to 2.15 at size 1), so
// there are no gaps between them.
void Snowman(Node* parent, const char* name, const Vec3& p, float size) {
    Node* man = AddJoint(parent, name, p);
    AddPart(man, "body", SPH, kWhite, Vec3(0, 0.6f * size, 0), Vec3(1.2f) * size);
    AddPart(man, "head", SPH, kWhite, Vec3(0, 1.45f * size, 0), Vec3(0.8f) * size);
    AddPart(man, "nose", CONE, ColorRGBA(1.0f, 0.5f, 0.1f, 1), Vec3(0, 1.45f * size, -0.5f * size),
            Vec3(0.14f, 0.4f, 0.14f) * size, Vec3(-90, 0, 0));
    AddPart(man, "hat", CYL, kBlack, Vec3(0, 1.95f * size, 0), Vec3(0.5f, 0.2f, 0.5f) * size);
}

// A lantern on a short post, glowing: light along a dark road.
void Lantern(Node* parent, const char* name, const Vec3& p, const ColorRGBA& glow) {
    // Fixed in size, unlike the trees. The lamp is an unlit sphere and no light source is added,
    // so it looks bright without lighting the road. Its underside at 1.3 sinks into the post,
    // which ends at 1.4.
    Node* lantern = AddJoint(parent, name, p);
    AddPart(lantern, "post", CYL, ColorRGBA(0.2f, 0.17f, 0.2f, 1), Vec3(0, 0.7f, 0), Vec3(0.14f, 0.7f, 0.14f));
    Glow(lantern, "light", SPH, glow, Vec3(0, 1.55f, 0), Vec3(0.5f));
}

void Pumpkin(Node* parent, const char* name, const Vec3& p) {
    Node* pumpkin = AddJoint(parent, name, p);
    AddPart(pumpkin, "fruit", SPH, ColorRGBA(0.95f, 0.5f, 0.1f, 1), Vec3(0, 0.35f, 0), Vec3(1.0f, 0.7f, 1.0f));
    AddPart(pumpkin, "stalk", CYL, ColorRGBA(0.3f, 0.4f, 0.15f, 1), Vec3(0, 0.75f, 0), Vec3(0.08f, 0.1f, 0.08f));
}

// The props of a road piece: deliberately uneven so that repeated pieces do not read as a
// pattern. Every look keeps the same places, clear of the kerbs and the lamp posts.
void Scenery(Node* scenery, const ROADSIDE& look) {
    // Names mark the slot and not the object in it: tree_d may be a snowman, and rock_b a pumpkin
    // or a lantern. Code that looks for a slot finds it under every look, but must not infer the
    // shape from the name.
    const bool b_snow = look.props == PropKind::SNOW;
    auto pine = [&](const char* name, const Vec3& p, float size) {
        if (b_snow)
            SnowyTree(scenery, name, p, size, look);
        else
            Tree(scenery, name, p, size, look.pine);
    };
    pine("tree_a", Vec3(14.0f, 0, 2.0f), 1.1f);
    RoundTree(scenery, "tree_b", Vec3(-15.0f, 0, 6.5f), 1.0f, look.leaf);
    pine("tree_c", Vec3(-20.5f, 0, 1.0f), 1.4f);
    if (b_snow)
        Snowman(scenery, "tree_d", Vec3(19.5f, 0, 8.0f), 1.1f);
    else
        RoundTree(scenery, "tree_d", Vec3(19.5f, 0, 8.0f), 1.3f, Shade(look.leaf, 0.9f));
    Bush(scenery, "bush_a", Vec3(12.2f, 0, 7.0f), 0.9f, look);
    Bush(scenery, "bush_b", Vec3(-12.3f, 0, 2.8f), 0.7f, look);
    Rock(scenery, "rock_a", Vec3(-13.0f, 0, 9.0f), 0.8f, look);
    // One slot changes with the look. Night also fills glow_b, which the other looks do not have,
    // and looks without a case of their own, snow among them, get a plain rock.
    switch (look.props) {
    case PropKind::AUTUMN:
        Pumpkin(scenery, "rock_b", Vec3(16.0f, 0, 5.0f));
        break;
    case PropKind::DUSK:
        Lantern(scenery, "rock_b", Vec3(16.0f, 0, 5.0f), ColorRGBA(1.0f, 0.7f, 0.45f, 1));
        break;
    case PropKind::NIGHT:
        Lantern(scenery, "rock_b", Vec3(16.0f, 0, 5.0f), ColorRGBA(0.7f, 0.95f, 1.0f, 1));
        Lantern(scenery, "glow_b", Vec3(-16.5f, 0, 4.0f), ColorRGBA(1.0f, 0.85f, 0.4f, 1));
        break;
    default:
        Rock(scenery, "rock_b", Vec3(16.0f, 0, 5.0f), 0.6f, look);
        break;
    }
}

}  // namespace

// The scale is put on the mesh node itself, so a child of a part would inherit the stretch; build
// limbs from AddJoint and use parts as leaves. Angles are given in degrees and converted here, and
// the position is the centre of the mesh, not its foot.
Node* AddPart(Node* parent, const char* name, PrimitiveType primitive, const ColorRGBA& color, const Vec3& position,
              const Vec3& scale, const Vec3& euler_degrees) {
    Node* n = parent->CreateChild(name);
    n->SetLocalTransform(position, engine::EulerRotation(glm::radians(euler_degrees)), scale);
    n->AddComponent<engine::MeshRenderer>(primitive, color);
    return n;
}

// Sets position and rotation but leaves the scale alone, so children keep their own proportions.
// The node's origin is the point its parts turn about: a leg joint sits at the hip with the thigh
// and foot hung at negative y.
Node* AddJoint(Node* parent, const char* name, const Vec3& position, const Vec3& euler_degrees) {
    Node* n = parent->CreateChild(name);
    n->SetLocalPosition(position);
    n->SetLocalRotation(engine::EulerRotation(glm::radians(euler_degrees)));
    return n;
}

// A flat disc 0.01 thick, as a cylinder's y scale counts as half its height. With the parent at
// road level it spans 0.025 to 0.035, just above the lane marks, whose tops are at 0.022. The
// width is twice the radius: 0.95 gives a disc 1.9 across.
Node* AddShadow(Node* parent, float radius) {
    Node* n = AddPart(parent, "shadow", CYL, ColorRGBA(0.1f, 0.12f, 0.2f, 0.28f), Vec3(0, 0.03f, 0),
                      Vec3(radius * 2, 0.005f, radius * 2));
    auto& m = n->GetComponent<engine::MeshRenderer>()->GetMaterial();
    // The dark tint must not vary with the lighting, and its alpha of 0.28 needs the transparent
    // flag to let the ground show through.
    m.b_lit = false;
    m.b_transparent = true;
    m.b_ground = true;
    return n;
}

// ---- actors

Node* BuildSpearModel(Node* parent, const char* name) {
    // The spear lies along z with its origin at the middle of the shaft. Turning the cylinders and
    // the cone by 90 degrees about x takes their y axis to +z, so the shaft spans -0.82 to 0.82
    // and the point runs on from 0.81 to 1.13. Callers aim it by turning the whole node.
    Node* spear = parent->CreateChild(name);
    AddPart(spear, "shaft", CYL, palette::kWood, Vec3(0), Vec3(0.06f, 0.82f, 0.06f), Vec3(90, 0, 0));
    AddPart(spear, "grip", CYL, kLeather, Vec3(0, 0, -0.05f), Vec3(0.085f, 0.14f, 0.085f), Vec3(90, 0, 0));
    AddPart(spear, "tip", CONE, palette::kSteel, Vec3(0, 0, 0.97f), Vec3(0.15f, 0.32f, 0.15f), Vec3(90, 0, 0));
    AddPart(spear, "feather_a", BOX, kRed, Vec3(0, 0, -0.72f), Vec3(0.02f, 0.16f, 0.22f));
    AddPart(spear, "feather_b", BOX, kWhite, Vec3(0, 0, -0.72f), Vec3(0.16f, 0.02f, 0.22f));
    return spear;
}

// The figure faces +z, with its right side at +x, and its root lies between the feet. A hip height
// of 0.72 equals the leg's length down to the sole (0.66 plus half of the foot's 0.12), so
// changing either one lifts the figure or sinks it.
Node* BuildThrowerModel(Node* parent, const char* name, const ThrowerLook& look) {
    Node* root = parent->CreateChild(name);
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? 0.14f : -0.14f;
        Node* leg = AddJoint(root, side == 0 ? "leg_r" : "leg_l", Vec3(x, 0.72f, 0));
        AddPart(leg, "thigh", CAP, look.trousers, Vec3(0, -0.32f, 0), Vec3(0.21f, 0.32f, 0.21f));
        AddPart(leg, "foot", BOX, kBoot, Vec3(0, -0.66f, 0.05f), Vec3(0.2f, 0.12f, 0.32f));
    }
    // The legs hang from the root and the upper body from the hips, so leaning or turning the hips
    // moves torso, head, arms, spear and shield while the feet stay planted.
    Node* hips = AddJoint(root, "hips", Vec3(0, 0.72f, 0));
    AddPart(hips, "pelvis", BOX, look.trousers, Vec3(0, 0.02f, 0), Vec3(0.44f, 0.2f, 0.3f));
    Node* torso = AddJoint(hips, "torso", Vec3(0, 0.08f, 0));
    AddPart(torso, "chest", CAP, look.tunic, Vec3(0, 0.27f, 0), Vec3(0.46f, 0.25f, 0.34f));
    AddPart(torso, "belt", BOX, kLeather, Vec3(0, 0.06f, 0), Vec3(0.48f, 0.07f, 0.36f));
    AddPart(torso, "emblem", BOX, kWhite, Vec3(0, 0.33f, 0.165f), Vec3(0.14f, 0.14f, 0.03f), Vec3(0, 0, 45));
    AddPart(torso, "scarf", CYL, kGold, Vec3(0, 0.5f, 0), Vec3(0.34f, 0.035f, 0.3f));

    Node* head = AddJoint(torso, "head", Vec3(0, 0.56f, 0));
    AddPart(head, "face", SPH, look.skin, Vec3(0, 0.25f, 0), Vec3(0.5f));
    AddPart(head, "eye_r", SPH, kBlack, Vec3(0.095f, 0.27f, 0.225f), Vec3(0.075f, 0.1f, 0.05f));
    AddPart(head, "eye_l", SPH, kBlack, Vec3(-0.095f, 0.27f, 0.225f), Vec3(0.075f, 0.1f, 0.05f));
    AddPart(head, "cheek_r", SPH, ColorRGBA(1.0f, 0.55f, 0.55f, 1), Vec3(0.16f, 0.19f, 0.19f), Vec3(0.08f, 0.05f, 0.04f));
    AddPart(head, "cheek_l", SPH, ColorRGBA(1.0f, 0.55f, 0.55f, 1), Vec3(-0.16f, 0.19f, 0.19f), Vec3(0.08f, 0.05f, 0.04f));
    // Helmet and hair exclude each other, since both cover the top of the same head; b_long_hair
    // therefore has an effect on bare heads alone.
    if (look.b_helmet) {
        AddPart(head, "helmet", SPH, look.tunic, Vec3(0, 0.33f, -0.01f), Vec3(0.56f, 0.44f, 0.56f));
        AddPart(head, "brim", CYL, palette::kSteel, Vec3(0, 0.3f, 0), Vec3(0.58f, 0.025f, 0.58f));
        AddPart(head, "crest", BOX, kRed, Vec3(0, 0.58f, -0.04f), Vec3(0.06f, 0.16f, 0.42f));
    } else {
        AddPart(head, "hair", SPH, look.hair, Vec3(0, 0.34f, -0.04f), Vec3(0.54f, 0.42f, 0.54f));
        AddPart(head, "fringe", SPH, look.hair, Vec3(0, 0.43f, 0.13f), Vec3(0.4f, 0.14f, 0.24f));
        AddPart(head, "band", CYL, look.tunic, Vec3(0, 0.36f, 0), Vec3(0.55f, 0.035f, 0.55f));
        if (look.b_long_hair) {
            AddPart(head, "tail", SPH, look.hair, Vec3(0, 0.3f, -0.3f), Vec3(0.2f, 0.32f, 0.2f));
            AddPart(head, "bow", SPH, kRed, Vec3(0, 0.42f, -0.26f), Vec3(0.16f, 0.09f, 0.09f));
        }
    }

    Node* arm_r = AddJoint(torso, "arm_r", Vec3(0.3f, 0.45f, 0));
    AddPart(arm_r, "upper", CAP, look.tunic, Vec3(0, -0.2f, 0), Vec3(0.15f, 0.24f, 0.15f));
    AddPart(arm_r, "hand", SPH, look.skin, Vec3(0, -0.44f, 0), Vec3(0.14f));
    // A pivot in the hand, apart from the spear itself, so that the grip can be turned without
    // losing the resting pose set on the spear below.
    Node* spear_root = AddJoint(arm_r, "spear_root", Vec3(0, -0.44f, 0.02f));
    Node* held = BuildSpearModel(spear_root, "spear");
    held->SetLocalRotation(engine::EulerRotation(glm::radians(Vec3(-70, 0, 0))));   // upright, leaning forward
    // The lift keeps the butt off the ground. With the arm hanging, the hand is 0.81 high and the
    // tilted shaft reaches about 0.77 below its middle, which leaves 0.14 of clearance; without
    // the lift only 0.04 would remain.
    held->SetLocalPosition(Vec3(0, 0.1f, 0));

    Node* arm_l = AddJoint(torso, "arm_l", Vec3(-0.3f, 0.45f, 0));
    AddPart(arm_l, "upper", CAP, look.tunic, Vec3(0, -0.2f, 0), Vec3(0.15f, 0.24f, 0.15f));
    AddPart(arm_l, "hand", SPH, look.skin, Vec3(0, -0.44f, 0), Vec3(0.14f));
    // Quarter turns about z lay the discs' axes along x, so the shield faces outwards from the
    // left arm. The wider rim ends at x -0.025, just short of the disc's face at -0.03, and so
    // shows as a gold edge around the disc and not over it.
    Node* shield = AddJoint(arm_l, "shield", Vec3(-0.1f, -0.3f, 0.04f));
    AddPart(shield, "disc", CYL, look.trousers, Vec3(0), Vec3(0.42f, 0.03f, 0.42f), Vec3(0, 0, 90));
    AddPart(shield, "rim", CYL, kGold, Vec3(-0.005f, 0, 0), Vec3(0.46f, 0.02f, 0.46f), Vec3(0, 0, 90));
    AddPart(shield, "boss", SPH, palette::kSteel, Vec3(-0.04f, 0, 0), Vec3(0.12f));
    return root;
}

// Both kinds share one skeleton, with the same joint names and positions, so code that moves
// leg_r, body, head or arm_l works on either. The kind chooses the colours, the overall scale and
// the extra parts hung from those joints.
Node* BuildEnemyModel(Node* parent, const char* name, EnemyKind kind) {
    const bool knight = kind == EnemyKind::KNIGHT;
    // Both kinds read darker than the road on every look, the knight far darker than the brute
    // (apart in luminance as well as in colour), and its dark iron armour, helm, shield and
    // halberd against the brute's bare horned hide and club tell them apart without colour.
    const ColorRGBA skin = knight ? ColorRGBA(0.1f, 0.04f, 0.16f, 1) : ColorRGBA(0.7f, 0.34f, 0.16f, 1);
    const ColorRGBA dark = knight ? ColorRGBA(0.05f, 0.04f, 0.07f, 1) : ColorRGBA(0.32f, 0.11f, 0.06f, 1);
    const ColorRGBA armour = knight ? ColorRGBA(0.12f, 0.12f, 0.16f, 1) : palette::kSteel;
    const ColorRGBA eye = knight ? ColorRGBA(0.7f, 0.1f, 0.08f, 1) : ColorRGBA(1.0f, 0.92f, 0.2f, 1);
    const ColorRGBA trim{0.46f, 0.07f, 0.06f, 1};   // the knight's crest and shield boss
    const ColorRGBA horn = knight ? ColorRGBA(0.12f, 0.1f, 0.12f, 1) : ColorRGBA(0.96f, 0.9f, 0.76f, 1);

    Node* root = parent->CreateChild(name);
    // Scaling the root enlarges everything below it, including the shadow and lock_target: the
    // shadow grows from 1.9 to 2.28 across and the hips rise from 0.9 to 1.08. The feet stay on
    // the ground because the root's origin is at ground level.
    if (knight) root->SetLocalScale(Vec3(1.2f));
    AddShadow(root, 0.95f);
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -0.32f : 0.32f;   // facing -z: its right is -x
        Node* leg = AddJoint(root, side == 0 ? "leg_r" : "leg_l", Vec3(x, 0.9f, 0));
        AddPart(leg, "thigh", CAP, dark, Vec3(0, -0.4f, 0), Vec3(0.38f, 0.42f, 0.38f));
        AddPart(leg, "foot", BOX, Shade(dark, 0.7f), Vec3(0, -0.8f, -0.1f), Vec3(0.42f, 0.2f, 0.56f));
    }
    Node* body = AddJoint(root, "body", Vec3(0, 0.9f, 0));
    AddPart(body, "belly", SPH, skin, Vec3(0, 0.55f, 0), Vec3(1.25f, 1.15f, 1.0f));
    AddPart(body, "belt", CYL, dark, Vec3(0, 0.2f, 0), Vec3(1.12f, 0.1f, 0.92f));
    if (knight) {
        AddPart(body, "plate", SPH, armour, Vec3(0, 0.65f, -0.28f), Vec3(0.95f, 0.85f, 0.6f));
        AddPart(body, "pad_r", SPH, armour, Vec3(-0.62f, 1.0f, 0), Vec3(0.55f, 0.4f, 0.55f));
        AddPart(body, "pad_l", SPH, armour, Vec3(0.62f, 1.0f, 0), Vec3(0.55f, 0.4f, 0.55f));
        AddPart(body, "spike_r", CONE, kBlack, Vec3(-0.66f, 1.28f, 0), Vec3(0.16f, 0.32f, 0.16f));
        AddPart(body, "spike_l", CONE, kBlack, Vec3(0.66f, 1.28f, 0), Vec3(0.16f, 0.32f, 0.16f));
    } else {
        AddPart(body, "chest", SPH, Shade(skin, 1.12f), Vec3(0, 0.8f, -0.3f), Vec3(0.8f, 0.5f, 0.4f));
        // The strap is 1.04 deep against the belly's 1.0, so it shows in front and behind while
        // its middle is hidden inside the body.
        AddPart(body, "strap", BOX, kLeather, Vec3(0, 0.7f, 0), Vec3(0.14f, 1.05f, 1.04f), Vec3(0, 0, 35));
    }

    Node* head = AddJoint(body, "head", Vec3(0, 1.2f, 0));
    AddPart(head, "skull", SPH, skin, Vec3(0, 0.3f, 0), Vec3(0.78f, 0.72f, 0.74f));
    // The face is on the -z side. The eyes ignore the lighting, so they stay readable on the
    // knight's nearly black skin.
    Glow(head, "eye_r", SPH, eye, Vec3(-0.16f, 0.36f, -0.32f), Vec3(0.16f, 0.12f, 0.08f));
    Glow(head, "eye_l", SPH, eye, Vec3(0.16f, 0.36f, -0.32f), Vec3(0.16f, 0.12f, 0.08f));
    AddPart(head, "brow", BOX, Shade(dark, 0.8f), Vec3(0, 0.47f, -0.31f), Vec3(0.52f, 0.08f, 0.1f));
    AddPart(head, "tusk_r", CONE, horn, Vec3(-0.15f, 0.13f, -0.33f), Vec3(0.08f, 0.18f, 0.08f));
    AddPart(head, "tusk_l", CONE, horn, Vec3(0.15f, 0.13f, -0.33f), Vec3(0.08f, 0.18f, 0.08f));
    if (knight) {
        AddPart(head, "helm", SPH, armour, Vec3(0, 0.42f, 0.02f), Vec3(0.82f, 0.6f, 0.8f));
        AddPart(head, "crest", BOX, trim, Vec3(0, 0.78f, 0.05f), Vec3(0.08f, 0.22f, 0.6f));
    }
    // A positive turn about z tips a cone towards -x, so the right horn takes +28 and the left -28
    // for both to spread outwards. The horns also clear the knight's helm, so they stay outside
    // its test.
    AddPart(head, "horn_r", CONE, horn, Vec3(-0.3f, 0.68f, 0), Vec3(0.18f, 0.48f, 0.18f), Vec3(0, 0, 28));
    AddPart(head, "horn_l", CONE, horn, Vec3(0.3f, 0.68f, 0), Vec3(0.18f, 0.48f, 0.18f), Vec3(0, 0, -28));

    // Side 0 is the right arm and carries the weapon; side 1 carries the shield, for the knight
    // alone. The weapons are children of the arm joint, so they follow any swing of the arm.
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -0.74f : 0.74f;
        Node* arm = AddJoint(body, side == 0 ? "arm_r" : "arm_l", Vec3(x, 1.0f, 0));
        AddPart(arm, "upper", CAP, skin, Vec3(0, -0.38f, 0), Vec3(0.32f, 0.42f, 0.32f));
        AddPart(arm, "fist", SPH, Shade(skin, 0.85f), Vec3(0, -0.84f, 0), Vec3(0.4f));
        if (side == 0 && !knight) {   // a spiked club in the right fist
            // At -75 degrees the club points forwards and slightly up. Its near end falls inside
            // the fist and its far end at about y -0.72, z -0.88, which is where the head of the
            // club is placed; a new angle means moving that head too.
            AddPart(arm, "club", CYL, palette::kWood, Vec3(0, -0.84f, -0.45f), Vec3(0.2f, 0.45f, 0.2f), Vec3(-75, 0, 0));
            AddPart(arm, "club_head", SPH, Shade(palette::kWood, 0.8f), Vec3(0, -0.72f, -0.92f), Vec3(0.42f));
        }
        if (side == 1 && knight) {    // a round shield on the left arm
            AddPart(arm, "shield", CYL, kBlack, Vec3(0.18f, -0.55f, -0.1f), Vec3(0.9f, 0.05f, 0.9f), Vec3(0, 0, 90));
            AddPart(arm, "shield_boss", SPH, trim, Vec3(0.24f, -0.55f, -0.1f), Vec3(0.2f));
        }
        if (side == 0 && knight) {    // a halberd
            // The pole runs from 0.26 above the shoulder to 1.94 below it. The shoulder is 1.9
            // above the root, so the pole's foot just meets the ground.
            AddPart(arm, "pole", CYL, kBlack, Vec3(0, -0.84f, 0), Vec3(0.08f, 1.1f, 0.08f));
            AddPart(arm, "blade", BOX, armour, Vec3(0, 0.2f, -0.12f), Vec3(0.05f, 0.5f, 0.3f));
        }
    }
    // A carried member lies across the shoulders, behind the head.
    Node* lock = AddJoint(body, "lock_target", Vec3(0.85f, 1.5f, 0.45f), Vec3(0, 0, 90));
    (void)lock;
    return root;
}

// The boss faces -z with the root at its feet. Legs hang from the root, while the body carries the
// neck, then the head, then the jaw, so a turn of the neck takes the whole face along and a turn
// of the jaw moves only the mouth's lower half and what it holds.
Node* BuildBossModel(Node* parent, const char* name) {
    const ColorRGBA hide{0.3f, 0.09f, 0.4f, 1};
    const ColorRGBA belly{0.93f, 0.55f, 0.3f, 1};
    const ColorRGBA claw{0.98f, 0.94f, 0.82f, 1};
    const ColorRGBA spike{0.16f, 0.08f, 0.2f, 1};

    Node* root = parent->CreateChild(name);
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -1.05f : 1.05f;
        Node* leg = AddJoint(root, side == 0 ? "leg_r" : "leg_l", Vec3(x, 2.1f, 0));
        AddPart(leg, "thigh", CAP, hide, Vec3(0, -0.95f, 0), Vec3(1.0f, 1.05f, 1.0f));
        AddPart(leg, "foot", BOX, Shade(hide, 0.7f), Vec3(0, -1.9f, -0.3f), Vec3(1.1f, 0.45f, 1.5f));
        // The counter is also the sideways place: -1, 0 and 1 put the claws at x -0.35, 0 and
        // 0.35, pointing forwards.
        for (int c = -1; c <= 1; ++c)
            AddPart(leg, c < 0 ? "claw_a" : (c == 0 ? "claw_b" : "claw_c"), CONE, claw,
                    Vec3(0.35f * c, -1.95f, -1.1f), Vec3(0.22f, 0.4f, 0.22f), Vec3(-90, 0, 0));
    }
    Node* body = AddJoint(root, "body", Vec3(0, 2.1f, 0));
    AddPart(body, "torso", SPH, hide, Vec3(0, 1.4f, 0), Vec3(3.3f, 3.1f, 2.7f));
    AddPart(body, "belly", SPH, belly, Vec3(0, 1.15f, -0.75f), Vec3(2.3f, 2.3f, 1.3f));
    // A row of spikes down the back, from y 2.6 at the top to 0.65 at the bottom, each set 0.08
    // further out and leaning backwards by 50 degrees.
    for (int i = 0; i < 4; ++i) {
        static const char* kSpikes[] = {"spike_a", "spike_b", "spike_c", "spike_d"};
        AddPart(body, kSpikes[i], CONE, spike, Vec3(0, 2.6f - i * 0.65f, 1.15f + i * 0.08f),
                Vec3(0.5f, 0.9f, 0.5f), Vec3(50, 0, 0));
    }

    Node* neck = AddJoint(body, "neck", Vec3(0, 2.7f, -0.4f));
    AddPart(neck, "collar", SPH, Shade(hide, 0.85f), Vec3(0, 0.1f, 0), Vec3(2.0f, 1.0f, 1.8f));
    Node* head = AddJoint(neck, "head", Vec3(0, 0.5f, -0.3f));
    AddPart(head, "skull", SPH, hide, Vec3(0, 0.55f, -0.3f), Vec3(2.3f, 1.6f, 2.3f));
    AddPart(head, "snout", SPH, Shade(hide, 1.1f), Vec3(0, 0.3f, -1.1f), Vec3(1.7f, 0.8f, 1.2f));
    // The brow has its own joint, so the ridge can be tilted or lowered without moving the eyes.
    Node* brow = AddJoint(head, "brow", Vec3(0, 0.95f, -1.2f));
    AddPart(brow, "ridge", BOX, spike, Vec3(0), Vec3(1.7f, 0.22f, 0.35f));
    Glow(head, "eye_r", SPH, kBossEyeColor, Vec3(-0.55f, 0.78f, -1.3f), Vec3(0.38f, 0.3f, 0.2f));
    Glow(head, "eye_l", SPH, kBossEyeColor, Vec3(0.55f, 0.78f, -1.3f), Vec3(0.38f, 0.3f, 0.2f));
    // The pupil is centred on the eye's front surface (-1.3 less half the depth of 0.2), so half
    // of it stands out; set any deeper it would sink into the eye.
    AddPart(head, "pupil_r", SPH, kBlack, Vec3(-0.55f, 0.78f, -1.4f), Vec3(0.1f, 0.22f, 0.05f));
    AddPart(head, "pupil_l", SPH, kBlack, Vec3(0.55f, 0.78f, -1.4f), Vec3(0.1f, 0.22f, 0.05f));
    AddPart(head, "horn_r", CONE, claw, Vec3(-0.95f, 1.35f, 0), Vec3(0.45f, 1.3f, 0.45f), Vec3(-15, 0, 30));
    AddPart(head, "horn_l", CONE, claw, Vec3(0.95f, 1.35f, 0), Vec3(0.45f, 1.3f, 0.45f), Vec3(-15, 0, -30));
    // Five upper teeth from x -0.6 to 0.6, turned by 180 degrees to point down. They hang from the
    // head and stay in place when the jaw moves.
    for (int i = 0; i < 5; ++i) {
        static const char* kTeeth[] = {"tooth_a", "tooth_b", "tooth_c", "tooth_d", "tooth_e"};
        AddPart(head, kTeeth[i], CONE, claw, Vec3(-0.6f + 0.3f * i, -0.05f, -1.55f), Vec3(0.16f, 0.32f, 0.16f),
                Vec3(180, 0, 0));
    }
    // The hinge lies at the back of the head and the mandible is centred 0.9 in front of it, so a
    // turn about x opens the mouth at the front.
    Node* jaw = AddJoint(head, "jaw", Vec3(0, 0.05f, 0.1f));
    AddPart(jaw, "mandible", SPH, Shade(hide, 0.9f), Vec3(0, -0.3f, -0.9f), Vec3(1.7f, 0.55f, 1.8f));
    AddPart(jaw, "tongue", SPH, ColorRGBA(0.85f, 0.2f, 0.3f, 1), Vec3(0, -0.08f, -1.0f), Vec3(0.9f, 0.2f, 1.1f));
    // Four lower teeth at x -0.45, -0.15, 0.15 and 0.45 stand between the five upper ones. Their
    // names repeat the upper teeth's under another parent, so search from the jaw to reach these.
    for (int i = 0; i < 4; ++i) {
        static const char* kTeeth[] = {"tooth_a", "tooth_b", "tooth_c", "tooth_d"};
        AddPart(jaw, kTeeth[i], CONE, claw, Vec3(-0.45f + 0.3f * i, 0.02f, -1.6f), Vec3(0.14f, 0.28f, 0.14f));
    }
    // A seized member hangs sideways between the jaws.
    AddJoint(jaw, "lock_target", Vec3(0.85f, 0.1f, -1.7f), Vec3(0, 0, 90));

    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -1.95f : 1.95f;
        // The tilt of 12 degrees swings the hanging arm away from the body: the hand, 2.15 below
        // the shoulder, ends about 0.45 further out. The sign changes with the side because a turn
        // about z is not mirrored.
        Node* arm = AddJoint(body, side == 0 ? "arm_r" : "arm_l", Vec3(x, 2.3f, -0.1f), Vec3(0, 0, side == 0 ? -12 : 12));
        AddPart(arm, "upper", CAP, hide, Vec3(0, -1.0f, 0), Vec3(0.85f, 1.1f, 0.85f));
        AddPart(arm, "pauldron", SPH, spike, Vec3(0, 0.05f, 0), Vec3(1.1f, 0.8f, 1.1f));
        AddPart(arm, "spike_a", CONE, claw, Vec3(0, 0.55f, 0), Vec3(0.35f, 0.8f, 0.35f), Vec3(0, 0, side == 0 ? 20 : -20));
        AddPart(arm, "spike_b", CONE, claw, Vec3(0, 0.35f, 0.4f), Vec3(0.28f, 0.6f, 0.28f), Vec3(35, 0, side == 0 ? 15 : -15));
        AddPart(arm, "hand", SPH, Shade(hide, 0.85f), Vec3(0, -2.15f, -0.15f), Vec3(1.0f));
        for (int c = -1; c <= 1; ++c)
            AddPart(arm, c < 0 ? "claw_a" : (c == 0 ? "claw_b" : "claw_c"), CONE, claw,
                    Vec3(0.3f * c, -2.6f, -0.5f), Vec3(0.2f, 0.5f, 0.2f), Vec3(-150, 0, 0));
    }
    return root;
}

// The origin is the surface stood on, 1.5 above the ground, and not the foot of the pole: the
// platform joint at -0.06 plus the board's half height of 0.06 puts its top at 0. The post pivots
// at its own foot, so tipping it takes flag and ropes along but leaves the platform.
Node* BuildPoleModel(Node* parent, const char* name) {
    Node* pole = parent->CreateChild(name);
    Node* post = AddJoint(pole, "post", Vec3(0, -1.5f, -0.32f));   // pivot at the ground
    AddPart(post, "shaft", CYL, palette::kWood, Vec3(0, 1.9f, 0), Vec3(0.2f, 1.9f, 0.2f));
    AddPart(post, "cap", SPH, kGold, Vec3(0, 3.85f, 0), Vec3(0.3f));
    AddPart(post, "flag", BOX, palette::kTeam, Vec3(0, 3.45f, 0.3f), Vec3(0.03f, 0.4f, 0.55f));
    AddPart(post, "rope_a", CYL, ColorRGBA(0.85f, 0.75f, 0.5f, 1), Vec3(0, 2.35f, 0.25f), Vec3(0.62f, 0.04f, 0.62f));
    AddPart(post, "rope_b", CYL, ColorRGBA(0.85f, 0.75f, 0.5f, 1), Vec3(0, 2.05f, 0.25f), Vec3(0.62f, 0.04f, 0.62f));
    AddPart(pole, "mound", SPH, ColorRGBA(0.55f, 0.45f, 0.32f, 1), Vec3(0, -1.5f, -0.2f), Vec3(1.4f, 0.5f, 1.4f));
    Node* platform = AddJoint(pole, "platform", Vec3(0, -0.06f, 0));
    AddPart(platform, "board", CYL, Shade(palette::kWood, 1.15f), Vec3(0), Vec3(0.95f, 0.06f, 0.95f));
    AddPart(platform, "strut", CYL, palette::kWood, Vec3(0, -0.35f, -0.2f), Vec3(0.08f, 0.35f, 0.08f), Vec3(-30, 0, 0));
    return pole;
}

Node* BuildHelpSign(Node* parent, const char* name) {
    Node* help = parent->CreateChild(name);
    // The bubble's parts lie at z 0.06 and are 0.05 thick, so they begin at 0.035, behind the text
    // at 0 when seen from -z. Moving them to 0 would bury the letters.
    Node* bubble = AddJoint(help, "bubble", Vec3(0));
    Node* back = Glow(bubble, "back", SPH, kWhite, Vec3(0, 0, 0.06f), Vec3(1.5f, 0.72f, 0.05f));
    (void)back;
    Glow(bubble, "tail", CONE, kWhite, Vec3(0, -0.42f, 0.06f), Vec3(0.3f, 0.3f, 0.05f), Vec3(180, 0, 0));
    // Both languages; the sign's UILang keeps the system's.
    const ColorRGBA red{0.92f, 0.16f, 0.12f, 1};
    // Both texts occupy the same place and differ in the ending of their names, so just one may be
    // visible at a time.
    bubble->CreateChild("text-EN")->AddComponent<engine::TextMesh3D>("HELP!", 0.5f, red);
    bubble->CreateChild("text-JP")->AddComponent<engine::TextMesh3D>("たすけて", 0.36f, red);
    help->AddComponent<UILang>();
    return help;
}

// ---- course

Node* BuildRoadPiece(Node* parent, const char* name, const ROADSIDE& look) {
    // A piece runs from its origin to local z kRoadPieceLength with the road's top at y 0, so
    // pieces follow one another by stepping that length. The look changes the kerbs, verges and
    // scenery; the road surface and marks are the same for each.
    Node* road = parent->CreateChild(name);
    const float len = kRoadPieceLength;
    // The collider keeps its own box; the surface seen is a plain part the bend shapes, so
    // that pieces meet edge to edge where the course turns and crests.
    Node* ground = GroundBox(road, "ground", palette::kRoad, 0, Vec3(0, 0, kColliderStart + kColliderLength * 0.5f),
                             Vec3(kRoadHalfWidth * 2, 0.5f, kColliderLength));
    // This hides the collider's mesh and leaves the collider working; drawing it would cover the
    // ends of the neighbouring pieces at the same height.
    ground->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
    AddPart(road, "surface", BOX, palette::kRoad, Vec3(0, -0.25f, len * 0.5f), Vec3(kRoadHalfWidth * 2, 0.5f, len));
    // Lane marks between the five lanes, dashed every 5 units, so that they run on across pieces.
    for (int lane = 0; lane < 4; ++lane) {
        static const char* kMarks[] = {"mark_a", "mark_b", "mark_c", "mark_d"};
        // The marks stand at x -4.5, -1.5, 1.5 and 4.5, three units apart. They span 0.002 to
        // 0.022 in height, a hair above the road, to avoid competing with it for depth.
        Node* mark = AddJoint(road, kMarks[lane], Vec3(-4.5f + 3.0f * lane, 0.012f, 0));
        // Dashes at one and three quarters of the length keep the spacing even over a joint: 2.5
        // and 7.5 on a ten-unit piece, then 12.5 on the next.
        AddPart(mark, "dash_a", BOX, ColorRGBA(1, 1, 1, 1), Vec3(0, 0, len * 0.25f), Vec3(0.14f, 0.02f, 2.2f));
        AddPart(mark, "dash_b", BOX, ColorRGBA(1, 1, 1, 1), Vec3(0, 0, len * 0.75f), Vec3(0.14f, 0.02f, 2.2f));
    }
    AddPart(road, "edge_r", BOX, ColorRGBA(1, 1, 1, 1), Vec3(8.6f, 0.012f, len * 0.5f), Vec3(0.18f, 0.02f, len));
    AddPart(road, "edge_l", BOX, ColorRGBA(1, 1, 1, 1), Vec3(-8.6f, 0.012f, len * 0.5f), Vec3(0.18f, 0.02f, len));
    // Kerbs of alternating blocks on both edges (an even count, so the pattern runs on), the
    // grass beyond them a little lower than the road: a darker strip from under the kerb, then
    // the verge, side by side rather than one over the other.
    for (int side = 0; side < 2; ++side) {
        const float dir = side == 0 ? 1.0f : -1.0f;
        Node* curb = AddJoint(road, side == 0 ? "curb_r" : "curb_l", Vec3(dir * (kRoadHalfWidth + 0.3f), 0, 0));
        static const char* kBlocks[] = {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7"};
        // With ten units each block is 1.25 long. The first uses kerb_a and the eighth kerb_b, so
        // the next piece's kerb_a continues the alternation.
        const float block = len / 8.0f;
        for (int i = 0; i < 8; ++i)
            AddPart(curb, kBlocks[i], BOX, i % 2 ? look.kerb_b : look.kerb_a, Vec3(0, 0.08f, block * (i + 0.5f)),
                    Vec3(0.6f, 0.32f, block));
        // Positions are relative to the kerb's centre. The strip covers 0 to 2.3 and the verge 2.3
        // to 40.3 (21.3 less and plus half of 38), so they share an edge without overlapping;
        // widen one and the other has to shift.
        AddPart(curb, "verge_edge", PLANE, Shade(look.grass, 0.85f), Vec3(dir * 1.15f, -0.12f, len * 0.5f),
                Vec3(2.3f, 1, len));
        AddPart(curb, "verge", PLANE, look.grass, Vec3(dir * 21.3f, -0.12f, len * 0.5f), Vec3(38, 1, len));
    }
    // The props hang from a joint at the origin, so their coordinates are those of the piece, and
    // the whole set can be hidden or replaced through one node.
    Scenery(AddJoint(road, "scenery", Vec3(0)), look);
    return road;
}

// The origin is the start point and the plaza lies behind it at negative z, with the checkered
// line just in front on the first road piece.
Node* BuildRoadStartPiece(Node* parent, const char* name, const ROADSIDE& look) {
    Node* start = parent->CreateChild(name);
    // A plaza behind the start line with the town's trees: the start camera looks back at it.
    // It ends where the first road piece begins, at the start point: the two tops are level,
    // and an overlap would stripe where both are drawn.
    const ColorRGBA plaza = Shade(palette::kRoad, 0.95f);
    // The collider covers z -40 to -0.3, ending exactly where the first road piece's collider
    // begins, whereas the drawn plaza goes on to 0, where the first drawn surface begins. Each
    // length follows its own neighbour, so the two should not be made equal.
    GroundBox(start, "ground", plaza, 0, Vec3(0, 0, -20.15f), Vec3(kRoadHalfWidth * 2, 0.5f, 39.7f))
        ->GetComponent<engine::MeshRenderer>()
        ->SetEnabled(false);
    AddPart(start, "plaza", BOX, plaza, Vec3(0, -0.25f, -20.0f), Vec3(kRoadHalfWidth * 2, 0.5f, 40.0f));
    AddPart(start, "verge_r", PLANE, look.grass, Vec3(30.3f, -0.12f, -20), Vec3(40, 1, 40));
    AddPart(start, "verge_l", PLANE, look.grass, Vec3(-30.3f, -0.12f, -20), Vec3(40, 1, 40));
    // Begins at z -40, where the plaza and the side verges end, and carries the trees furthest
    // back.
    AddPart(start, "verge_back", PLANE, look.grass, Vec3(0, -0.12f, -60), Vec3(100, 1, 40));
    const bool b_snow = look.props == PropKind::SNOW;
    // The same choice as in Scenery, but the trees become direct children of the start piece.
    auto pine = [&](const char* tree, const Vec3& p, float size) {
        if (b_snow)
            SnowyTree(start, tree, p, size, look);
        else
            Tree(start, tree, p, size, look.pine);
    };
    pine("tree_a", Vec3(13.5f, 0, -8), 1.2f);
    RoundTree(start, "tree_b", Vec3(-14, 0, -14), 1.2f, look.leaf);
    pine("tree_c", Vec3(-16, 0, -26), 1.5f);
    RoundTree(start, "tree_d", Vec3(15, 0, -22), 1.4f, Shade(look.leaf, 0.9f));
    pine("tree_e", Vec3(-4, 0, -44), 1.8f);
    RoundTree(start, "tree_f", Vec3(6, 0, -40), 1.6f, look.leaf);
    Bush(start, "bush_a", Vec3(12, 0, -3), 0.9f, look);
    Bush(start, "bush_b", Vec3(-12.5f, 0, -5), 0.8f, look);
    Node* gate = AddJoint(start, "gate", Vec3(0, 0, -6.0f));   // behind the runner, clear of the run camera
    for (int side = 0; side < 2; ++side) {
        // The pillars' inner faces are at 10.65 and the beam reaches 10.9 to each side, so its
        // ends are buried in the pillars.
        const float x = side == 0 ? 11.2f : -11.2f;
        AddPart(gate, side == 0 ? "pillar_r" : "pillar_l", BOX, kWhite, Vec3(x, 2.8f, 0), Vec3(1.1f, 5.6f, 1.1f));
        AddPart(gate, side == 0 ? "cap_r" : "cap_l", BOX, kRed, Vec3(x, 5.75f, 0), Vec3(1.4f, 0.3f, 1.4f));
        AddPart(gate, side == 0 ? "balloon_r" : "balloon_l", SPH, side == 0 ? kGold : palette::kTeam,
                Vec3(x, 6.6f, 0), Vec3(1.0f, 1.2f, 1.0f));
    }
    AddPart(gate, "beam", BOX, kRed, Vec3(0, 5.0f, 0), Vec3(21.8f, 1.4f, 0.6f));
    // Slightly deeper than the beam (0.64 against 0.6), so it stands 0.02 proud on both faces.
    AddPart(gate, "stripe", BOX, kGold, Vec3(0, 4.35f, 0), Vec3(21.8f, 0.16f, 0.64f));
    // The gate's words on both faces, in both languages; UILang keeps the system's.
    Node* labels = gate->CreateChild("labels");
    labels->AddComponent<UILang>();
    static const char* kLabels[2][2] = {{"label_back-EN", "label_back-JP"}, {"label_front-EN", "label_front-JP"}};
    for (int face = 0; face < 2; ++face) {
        for (int lang = 0; lang < 2; ++lang) {
            Node* text = labels->CreateChild(kLabels[face][lang]);
            // The beam's faces are at 0.3 on either side, so the letters float 0.02 in front of
            // them. The text on the -z face needs no turn, and the other is turned by 180 degrees
            // so as not to read mirrored.
            text->SetLocalPosition(Vec3(0, 5.05f, face == 0 ? -0.32f : 0.32f));
            if (face == 1) text->SetLocalRotation(engine::EulerRotation(glm::radians(Vec3(0, 180, 0))));
            text->AddComponent<engine::TextMesh3D>(lang == 0 ? "START" : "スタート", lang == 0 ? 1.1f : 1.0f, kWhite);
        }
    }
    // Checkered start line across the road at the start point.
    for (int i = 0; i < 14; ++i) {
        static const char* kChecks[] = {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11", "c12", "c13"};
        // Fourteen tiles of 1.5 cover x -10.5 to 10.5. At height 0.015 their tops reach 0.025,
        // above the 0.022 of the road's edge lines, which run through the same strip.
        AddPart(start, kChecks[i], BOX, i % 2 ? kBlack : kWhite, Vec3(-9.75f + 1.5f * i, 0.015f, 1.2f),
                Vec3(1.5f, 0.02f, 0.7f));
    }
    return start;
}

// Closes the course: a short approach, then a round arena centred at kArenaCenterZ. The origin is
// where the last road piece ends, and the palette is fixed, as no look is passed in.
Node* BuildRoadEndPiece(Node* parent, const char* name) {
    Node* end = parent->CreateChild(name);
    const float cz = kArenaCenterZ;
    const ColorRGBA stone{0.66f, 0.6f, 0.56f, 1};
    // The approach's collider reaches back under the last road piece; what is drawn starts where
    // that piece ends, so the two never cover each other.
    GroundBox(end, "approach", palette::kRoad, 0, Vec3(0, 0, 0.5f), Vec3(kRoadHalfWidth * 2, 0.5f, 3.0f))
        ->GetComponent<engine::MeshRenderer>()
        ->SetEnabled(false);
    // Drawn from z 0 to 2, while the hidden collider starts at -1 under the last piece, so there
    // is no gap to fall into at the joint.
    AddPart(end, "approach_floor", BOX, palette::kRoad, Vec3(0, -0.25f, 1.0f), Vec3(kRoadHalfWidth * 2, 0.5f, 2.0f));
    Node* arena = GroundBox(end, "arena", stone, 0, Vec3(0, 0, cz), Vec3(28, 0.5f, 28));
    // GroundBox has already centred the box at -0.25 for a height of 0.5. Halving the y scale to
    // 0.25 and giving the collider a y size of 2 yields 2 x 0.25 = 0.5 again, so its top stays at
    // 0; change one of the two and the standing height shifts.
    arena->SetLocalScale(Vec3(28, 0.25f, 28));
    // The box collider keeps the square footprint; its size is in the node's scaled space.
    arena->GetComponent<engine::BoxCollider>()->size = Vec3(1, 2, 1);
    // The round floor seen is a plain part a hair above the collider's top, so it covers the
    // last road piece reaching under it instead of fighting it for depth.
    arena->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
    // The layers rise in small steps so that each wins over the one below: the floor's top is at
    // 0.006, the ring's at 0.015 and the inner disc's at 0.022. The inner disc leaves a band of
    // the ring 0.7 wide.
    AddPart(end, "arena_floor", CYL, stone, Vec3(0, -0.25f + kFloorLift, cz), Vec3(28, 0.25f, 28));
    AddPart(end, "ring", CYL, ColorRGBA(0.6f, 0.16f, 0.18f, 1), Vec3(0, 0.005f, cz), Vec3(19, 0.01f, 19));
    AddPart(end, "inner", CYL, Shade(stone, 1.05f), Vec3(0, 0.012f, cz), Vec3(17.6f, 0.01f, 17.6f));
    // These lie 0.02 below the road pieces' verges, so the two kinds of grass are not in one plane
    // should they overlap.
    AddPart(end, "verge_r", PLANE, Shade(palette::kGrass, 0.8f), Vec3(30, -0.14f, cz), Vec3(40, 1, 40));
    AddPart(end, "verge_l", PLANE, Shade(palette::kGrass, 0.8f), Vec3(-30, -0.14f, cz), Vec3(40, 1, 40));
    AddPart(end, "verge_back", PLANE, Shade(palette::kGrass, 0.8f), Vec3(0, -0.14f, cz + 30), Vec3(100, 1, 40));
    // Torches around the back half of the arena, and jagged rocks behind it.
    for (int i = 0; i < 7; ++i) {
        static const char* kTorches[] = {"torch_0", "torch_1", "torch_2", "torch_3", "torch_4", "torch_5", "torch_6"};
        // Angles run from -90 to 90 degrees in steps of 30, with 0 pointing along +z: torch 0 is
        // at x -13.2 beside the centre, torch 3 directly behind it. The near half stays open
        // towards the approach, and the radius of 13.2 keeps the posts on the floor, whose radius
        // is 14.
        const float a = glm::radians(-90.0f + 30.0f * i);
        Node* torch = AddJoint(end, kTorches[i], Vec3(13.2f * engine::Sin(a), 0, cz + 13.2f * engine::Cos(a)));
        AddPart(torch, "post", CYL, ColorRGBA(0.25f, 0.2f, 0.22f, 1), Vec3(0, 1.3f, 0), Vec3(0.35f, 1.3f, 0.35f));
        AddPart(torch, "bowl", CONE, ColorRGBA(0.25f, 0.2f, 0.22f, 1), Vec3(0, 2.7f, 0), Vec3(0.9f, 0.5f, 0.9f), Vec3(180, 0, 0));
        Glow(torch, "flame", CONE, ColorRGBA(1.0f, 0.55f, 0.12f, 1), Vec3(0, 3.3f, 0), Vec3(0.6f, 1.0f, 0.6f));
        Glow(torch, "core", CONE, ColorRGBA(1.0f, 0.9f, 0.4f, 1), Vec3(0, 3.15f, 0), Vec3(0.32f, 0.6f, 0.32f));
    }
    for (int i = 0; i < 6; ++i) {
        static const char* kRocks[] = {"crag_0", "crag_1", "crag_2", "crag_3", "crag_4", "crag_5"};
        // Even rocks are 6 high and odd ones 9, with centres at 3 and 4.5, so both stand on y 0.
        // They are 8 apart from x -20 to 20, and the depth and yaw change with the index to avoid
        // a regular wall.
        const float x = -20.0f + 8.0f * i;
        AddPart(end, kRocks[i], CONE, ColorRGBA(0.42f, 0.36f, 0.4f, 1), Vec3(x, 3.0f + (i % 2) * 1.5f, cz + 19 + (i % 3)),
                Vec3(6.0f, 6.0f + (i % 2) * 3.0f, 5.0f), Vec3(0, 20.0f * i, 0));
    }
    return end;
}

// A low kerb along the course: a stretch of lane divider or road edge, two units long so that
// borders in every other row of a map column join into one line. It lies flat enough to be
// stepped over, so the squad is never seen running through an obstacle.
Node* BuildBorderModel(Node* parent, const char* name) {
    Node* border = parent->CreateChild(name);
    // The flat line fills the full two units and meets the next border, while the kerb and stripe
    // are 1.7 long and leave gaps of 0.3 bridged by the line. The kerb's top is at 0.14, with the
    // stripe laid across that height so that it shows on top.
    AddPart(border, "line", BOX, kWhite, Vec3(0, 0.012f, 0), Vec3(0.56f, 0.02f, 2.0f));
    AddPart(border, "kerb", BOX, ColorRGBA(0.78f, 0.78f, 0.76f, 1), Vec3(0, 0.07f, 0), Vec3(0.34f, 0.14f, 1.7f));
    AddPart(border, "stripe", BOX, ColorRGBA(0.98f, 0.78f, 0.12f, 1), Vec3(0, 0.145f, 0), Vec3(0.18f, 0.012f, 1.7f));
    for (int i = 0; i < 2; ++i) {
        static const char* kStuds[] = {"stud_a", "stud_b"};
        Glow(border, kStuds[i], SPH, ColorRGBA(1.0f, 0.62f, 0.1f, 1), Vec3(0, 0.16f, i ? 0.62f : -0.62f), Vec3(0.11f));
    }
    return border;
}

Node* BuildCourseMarker(Node* parent, const char* name) {
    Node* marker = parent->CreateChild(name);
    for (int side = 0; side < 2; ++side) {
        // The posts stand 11.2 from the centre line on either side, so the marker's origin belongs
        // in the middle of the road.
        Node* lamp = AddJoint(marker, side == 0 ? "lamp_r" : "lamp_l", Vec3(side == 0 ? 11.2f : -11.2f, 0, 0));
        AddPart(lamp, "post", CYL, ColorRGBA(0.24f, 0.26f, 0.32f, 1), Vec3(0, 1.6f, 0), Vec3(0.16f, 1.6f, 0.16f));
        // The arm's sign is opposite to the post's, so it reaches inwards over the road; the lamp
        // hangs at its tip, 10.5 from the centre line.
        AddPart(lamp, "arm", BOX, ColorRGBA(0.24f, 0.26f, 0.32f, 1), Vec3(side == 0 ? -0.35f : 0.35f, 3.15f, 0),
                Vec3(0.7f, 0.1f, 0.1f));
        Glow(lamp, "light", SPH, ColorRGBA(1.0f, 0.93f, 0.65f, 1), Vec3(side == 0 ? -0.7f : 0.7f, 3.0f, 0), Vec3(0.34f));
    }
    return marker;
}

Node* BuildBackdrop(Node* parent, const char* name) {
    Node* backdrop = parent->CreateChild(name);
    // Fog and lighting are turned off for shapes that stand 190 to 255 units away, where distance
    // fog could swallow them; their colours are thus shown as given.
    auto far = [](Node* n) {
        auto& m = n->GetComponent<engine::MeshRenderer>()->GetMaterial();
        m.b_lit = false;
        m.b_fog = false;
    };
    static const char* kPeaks[] = {"peak_0", "peak_1", "peak_2", "peak_3", "peak_4", "peak_5", "peak_6", "peak_7",
                                   "peak_8", "peak_9", "peak_10", "peak_11", "peak_12", "peak_13", "peak_14", "peak_15"};
    static const char* kCaps[] = {"cap_0", "cap_1", "cap_2", "cap_3", "cap_4", "cap_5", "cap_6", "cap_7",
                                  "cap_8", "cap_9", "cap_10", "cap_11", "cap_12", "cap_13", "cap_14", "cap_15"};
    // The peaks stand on their node's origin; the stage lifts and flattens that node to the
    // horizon its camera sees (the tallest peak is kBackdropTallest high as built).
    Node* mountains = backdrop->CreateChild("Mountains");
    for (int i = 0; i < 16; ++i) {
        // Variation comes from remainders of the index, not from random numbers, so each build
        // gives the same skyline. Peak 1 stands at 29.5 degrees and radius 255, is 10 lower than
        // the tallest and 135 wide. Indices divisible by three reach the full kBackdropTallest, so
        // the stage can rely on that height.
        const float a = glm::radians(22.5f * i + 7.0f * (i % 3));
        const float r = 230.0f + 25.0f * (i % 2);
        const float h = kBackdropTallest - 10.0f * ((i * 7) % 3);
        const float w = 95.0f + 20.0f * ((i * 5) % 3);
        const Vec3 p(r * engine::Sin(a), h * 0.5f, r * engine::Cos(a));
        const float shade = 0.86f + 0.05f * (i % 3);
        far(AddPart(mountains, kPeaks[i], CONE, ColorRGBA(0.52f * shade, 0.64f * shade, 0.84f * shade, 1), p,
                    Vec3(w, h, w * 0.8f), Vec3(0, 40.0f * i, 0)));
        // The cap is centred at 0.84 of the height and is 0.32 of it tall, so it spans 0.68 to the
        // very top. It takes the same yaw as its peak because both are narrower in z than in x; a
        // different angle would push rock through the snow.
        far(AddPart(mountains, kCaps[i], CONE, ColorRGBA(0.94f, 0.96f, 1.0f, 1), p + Vec3(0, h * 0.34f, 0),
                    Vec3(w * 0.32f, h * 0.32f, w * 0.26f), Vec3(0, 40.0f * i, 0)));
    }
    // Clouds have their own node beside the mountains, so the stage can flatten or lift the peaks
    // without moving the sky.
    Node* clouds = backdrop->CreateChild("Clouds");
    static const char* kClouds[] = {"cloud_0", "cloud_1", "cloud_2", "cloud_3", "cloud_4", "cloud_5", "cloud_6", "cloud_7"};
    for (int i = 0; i < 8; ++i) {
        const float a = glm::radians(45.0f * i + 20.0f);
        // The ring of clouds is nearer than the closest peaks (190 against 230), with heights of
        // 70, 82 and 94 in turn.
        const Vec3 p(190.0f * engine::Sin(a), 70.0f + 12.0f * (i % 3), 190.0f * engine::Cos(a));
        Node* cloud = AddJoint(clouds, kClouds[i], p, Vec3(0, 45.0f * i + 110.0f, 0));
        far(AddPart(cloud, "a", SPH, ColorRGBA(1, 1, 1, 1), Vec3(0), Vec3(44, 14, 20)));
        far(AddPart(cloud, "b", SPH, ColorRGBA(0.97f, 0.98f, 1, 1), Vec3(12, 5, 2), Vec3(26, 16, 18)));
        far(AddPart(cloud, "c", SPH, ColorRGBA(0.97f, 0.98f, 1, 1), Vec3(-13, 3, -1), Vec3(22, 12, 16)));
    }
    return backdrop;
}

}  // namespace content
