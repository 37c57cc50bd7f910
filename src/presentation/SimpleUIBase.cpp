#include "presentation/SimpleUIBase.h"

#include "core/NodeChecker.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvasSystem.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

const engine::ContextLocal<std::int32_t> SimpleUIBase::btn_lock;

namespace {

constexpr std::int32_t kLockUpdates = 10;

template <class Map>
auto Lookup(const Map& map, std::string_view name) -> decltype(map.begin()->second.Get()) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second.Get();
}

template <class Map, class T>
void AddFirst(Map& map, const std::string& name, T* control) {
    map.try_emplace(name, control);   // an existing entry of the name stays
}

template <class Map>
void Erase(Map& map, std::string_view name) {
    auto it = map.find(name);
    if (it != map.end()) map.erase(it);
}

}  // namespace

SimpleUIBase::SimpleUIBase(const SimpleUIBase& other)
    : Component(other), button_enable(other.button_enable), last_button_name(other.last_button_name) {}

void SimpleUIBase::OnStart() {
    *btn_lock = 0;
    Setup(-1);
    Init();
}

void SimpleUIBase::Update() {
    if (button_enable) {
        if (engine::Input::GetMouseButtonDown(0)) CheckClickScreen(engine::Input::MousePosition());
        // The touch's phase is not looked at: a resting finger is checked every frame.
        if (engine::Input::TouchCount() > 0) CheckClickScreen(engine::Input::FirstTouchPosition());
    }
    if (*btn_lock > 0) --*btn_lock;
    Step();
}

void SimpleUIBase::Setup(std::int32_t max_depth) {
    if (b_setuped) return;
    RemoveAll();
    NodeChecker::run(GetNode(), max_depth, [this](engine::Node* current, engine::Node*, std::int32_t) {
        SubCreateMap(current);
        return true;
    });
    const engine::Handle<SimpleUIBase> self(this);
    for (auto& [name, handle] : button_map) {
        engine::UiButton* button = handle.Get();
        if (!button) continue;
        // Run-time handlers go; the handlers of the scene's design stay and still run.
        button->RemoveAllListeners();
        button->AddListener([self, btn_name = name] {
            if (SimpleUIBase* screen = self.Get()) screen->CommonButtonCallback(btn_name);
        });
    }
    b_setuped = true;
}

void SimpleUIBase::SubCreateMap(engine::Node* current) {
    const std::string& name = current->Name();
    // Each excluded name applies to its own kind only.
    if (auto* button = current->GetComponent<engine::UiButton>(); button && name != "Button") AddButton(name, button);
    if (auto* image = current->GetComponent<engine::UiImage>(); image && name != "Panel") AddImage(name, image);
    if (auto* text = current->GetComponent<engine::UiText>(); text && name != "Text") AddText(name, text);
}

bool SimpleUIBase::AddButtonCallback(std::string_view btn_name, Callback callback) {
    if (button_map.find(btn_name) == button_map.end()) return false;
    // A second registration for a name is a programming error: it is refused rather than
    // thrown, since registrations run inside engine callbacks.
    return button_cb_map.try_emplace(std::string(btn_name), std::move(callback)).second;
}

void SimpleUIBase::CommonButtonCallback(const std::string& btn_name) {
    if (*btn_lock > 0) return;
    last_button_name = btn_name;
    auto it = button_cb_map.find(btn_name);
    if (it == button_cb_map.end() || !button_enable) return;
    // A copy: the callback may register or replace callbacks of this screen.
    const Callback callback = it->second;
    if (callback) callback();
    *btn_lock = kLockUpdates;
}

void SimpleUIBase::CheckClickScreen(engine::Vec2 pos) {
    col_list.clear();
    if (engine::Scene* scene = GetScene()) scene->Subsystem<engine::UiCanvasSystem>().Raycast(pos, ray_hits);
    else ray_hits.clear();
    for (engine::Node* node : ray_hits) {
        if (!IsChildObject(node)) continue;
        const std::string& name = node->Name();
        if (button_map.count(name) || image_map.count(name) || text_map.count(name)) col_list.push_back(name);
    }
    OnClickScreen(col_list);
}

bool SimpleUIBase::IsChildObject(const engine::Node* target_object) const {
    // Equivalent to a walk of the whole subtree looking for the target, but only as long as
    // the target's depth: the target is below this node exactly when this node is among its
    // ancestors.
    const engine::Node* own = GetNode();
    for (const engine::Node* n = target_object; n; n = n->Parent())
        if (n == own) return true;
    return false;
}

engine::UiButton* SimpleUIBase::GetButton(std::string_view btn_name) const { return Lookup(button_map, btn_name); }
engine::UiImage* SimpleUIBase::GetImage(std::string_view img_name) const { return Lookup(image_map, img_name); }
engine::UiText* SimpleUIBase::GetText(std::string_view txt_name) const { return Lookup(text_map, txt_name); }

void SimpleUIBase::AddButton(const std::string& name, engine::UiButton* btn) { AddFirst(button_map, name, btn); }
void SimpleUIBase::AddImage(const std::string& name, engine::UiImage* img) { AddFirst(image_map, name, img); }
void SimpleUIBase::AddText(const std::string& name, engine::UiText* txt) { AddFirst(text_map, name, txt); }

void SimpleUIBase::RemoveButton(std::string_view name) { Erase(button_map, name); }
void SimpleUIBase::RemoveImage(std::string_view name) { Erase(image_map, name); }
void SimpleUIBase::RemoveText(std::string_view name) { Erase(text_map, name); }

void SimpleUIBase::RemoveAll() {
    button_map.clear();
    image_map.clear();
    text_map.clear();
}
