/*
 * Spawns short-lived 3D effects by cloning templates found under "Sources" into "Clones".
 * InitParam has to run first, since without both nodes the Add calls do nothing. ClearData empties
 * "Clones" and leaves the templates for further use.
 */
#include "presentation/Effect3D.h"

#include <string>

#include "core/AnimCallbackEvent.h"
#include "engine/scene/Node.h"
#include "presentation/Meet2.h"
#include "stage/RoadSceneUtil.h"

void Effect3D::InitParam() {
    sources = GetNode()->Find("Sources");
    clones = GetNode()->Find("Clones");
}

void Effect3D::ClearData() {
    if (engine::Node* parent = clones.Get()) RoadSceneUtil::ClearChildAll(parent);
}

void Effect3D::AddMeet1(const engine::Vec3& pos) {
    engine::Node* src = sources.Get();
    engine::Node* parent = clones.Get();
    engine::Node* tmpl = src ? src->Find("Meet1") : nullptr;
    if (!tmpl || !parent) return;
    engine::Node* copy = tmpl->Clone(parent);
    copy->SetPosition(pos);
    if (auto* relay = copy->GetComponent<AnimCallbackEvent>()) {
        // The callback holds a handle, not a raw pointer, because the clone may be gone, for
        // instance after ClearData, when the animation reports.
        const engine::Handle<engine::Node> target(copy);
        relay->SetCallback([target](const std::string& text) {
            // Other animation events are ignored. The finished clone is only deactivated here and
            // stays under "Clones".
            if (text != "end") return;
            if (engine::Node* n = target.Get()) n->SetActive(false);
        });
    }
}

void Effect3D::AddMeet2(engine::Node* t1, engine::Node* t2) {
    engine::Node* src = sources.Get();
    engine::Node* parent = clones.Get();
    engine::Node* tmpl = src ? src->Find("Meet2") : nullptr;
    if (!tmpl || !parent) return;
    engine::Node* copy = tmpl->Clone(parent);
    // The new marker receives both nodes as they are; they are not checked for null here.
    if (auto* marker = copy->GetComponent<Meet2>()) marker->InitParam(t1, t2);
}

void Effect3D::RemapClone(const engine::CloneMap& map) {
    sources = map.Map(sources);
    clones = map.Map(clones);
}
