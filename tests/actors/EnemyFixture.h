#pragma once
// A small enemy scene object for the enemy tests: model root "srt" with an animated model,
// hit colliders under "collision", the number under "number/TextMesh", "lock_target" deep in
// the model and "end_center"; plus the main camera and helpers for team members.
#include <string>

#include "actors/Enemy.h"
#include "actors/TeamMember.h"
#include "core/AnimCallbackEvent.h"
#include "core/ColliderCallback.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/Scene.h"

struct EnemyFixture {
    engine::Scene scene;
    engine::Node* camera = nullptr;
    engine::Node* node = nullptr;
    engine::Node* srt = nullptr;
    engine::Node* model = nullptr;
    engine::Node* lock_target = nullptr;
    engine::Node* number = nullptr;
    engine::Node* collider = nullptr;   // a direct child of "collision"
    Enemy* enemy = nullptr;

    EnemyFixture() {
        camera = scene.CreateNode("camera");
        camera->AddComponent<engine::Camera>()->SetMain();
        node = scene.CreateNode("enemy");
        enemy = node->AddComponent<Enemy>();
        srt = node->CreateChild("srt");
        model = srt->CreateChild("model");
        model->AddComponent<engine::Animator>();
        model->AddComponent<AnimCallbackEvent>();
        lock_target = model->CreateChild("jaw")->CreateChild("lock_target");
        lock_target->SetLocalPosition(engine::Vec3(0, 1.5f, 0.5f));
        collider = node->CreateChild("collision")->CreateChild("body");
        collider->AddComponent<ColliderCallback>();
        number = node->CreateChild("number")->CreateChild("TextMesh");
        number->AddComponent<engine::TextMesh3D>();
        node->CreateChild("end_center")->SetLocalPosition(engine::Vec3(0, 0, -3));
    }

    int AnimState() const { return model->GetComponent<engine::Animator>()->GetInteger("state"); }
    std::string Number() const { return number->GetComponent<engine::TextMesh3D>()->Text(); }
    bool Hit() { return collider->GetComponent<ColliderCallback>()->Call("pc attack"); }

    // A team member node with a model root, in `state`, at `pos`.
    TeamMember* AddMember(TeamMember::STATE state, const engine::Vec3& pos) {
        engine::Node* n = scene.CreateNode("member");
        n->CreateChild("srt");
        n->SetPosition(pos);
        auto* tm = n->AddComponent<TeamMember>();
        tm->InitParam();
        tm->stateMachine.SetState(state);
        return tm;
    }
};
