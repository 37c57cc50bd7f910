#pragma once
// Base of every screen: a component on the root of a UI subtree. When first enabled it
// indexes the subtree's buttons, images and text labels by node name and wires every indexed
// button's click to one handler that dispatches by name; after a button callback has run, a
// lock shared by all screens ignores every click for a few screen updates, so that one tap
// cannot trigger two actions. Once per rendered frame it hit-tests the pointer against its
// own controls, counts the lock down and runs the screen's Step.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Callbacks.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Node;
class UiButton;
class UiImage;
class UiText;
}  // namespace engine

class SimpleUIBase : public engine::Component {
public:
    // When false the pointer is not examined and no button callback runs.
    bool button_enable = true;
    // The last button whose click reached the common handler while the lock was open.
    std::string last_button_name;
    // Shared by all screens: while above 0 every click on every screen is ignored.
    static const engine::ContextLocal<std::int32_t> btn_lock;   // each game's

    void OnStart() override;
    void Update() override;

    // True if `target_object` is this screen's node or lies below it.
    bool IsChildObject(const engine::Node* target_object) const;

protected:
    SimpleUIBase() {}
    // A copy indexes its own subtree when it starts: maps, wiring and callbacks of the
    // original refer to the original's controls and owner, so none of them is copied.
    SimpleUIBase(const SimpleUIBase& other);

    virtual void Init() {}
    virtual void Step() {}
    virtual void OnClickScreen(const std::vector<std::string>& /*col_list*/) {}

    // Indexes the subtree down to `max_depth` (-1: unlimited) and wires the buttons. Only
    // the first call does anything.
    void Setup(std::int32_t max_depth);
    // False, and nothing stored, when `btn_name` is not an indexed button or already has a
    // callback (the first one stays).
    bool AddButtonCallback(std::string_view btn_name, Callback callback);
    void CommonButtonCallback(const std::string& btn_name);

    engine::UiButton* GetButton(std::string_view btn_name) const;
    engine::UiImage* GetImage(std::string_view img_name) const;
    engine::UiText* GetText(std::string_view txt_name) const;
    // The first entry of a name stays; later ones change nothing.
    void AddButton(const std::string& name, engine::UiButton* btn);
    void AddImage(const std::string& name, engine::UiImage* img);
    void AddText(const std::string& name, engine::UiText* txt);
    void RemoveButton(std::string_view name);
    void RemoveImage(std::string_view name);
    void RemoveText(std::string_view name);
    // Clears the three control maps; registered callbacks stay.
    void RemoveAll();

private:
    template <class T>
    using ControlMap = std::map<std::string, engine::Handle<T>, std::less<>>;

    void SubCreateMap(engine::Node* current);
    void CheckClickScreen(engine::Vec2 pos);

    bool b_setuped = false;
    ControlMap<engine::UiButton> button_map;
    ControlMap<engine::UiImage> image_map;
    ControlMap<engine::UiText> text_map;
    std::map<std::string, Callback, std::less<>> button_cb_map;

    // Reused by every pointer check, so a held finger costs no allocation per frame.
    std::vector<engine::Node*> ray_hits;
    std::vector<std::string> col_list;
};
