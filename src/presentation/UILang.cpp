/*
 * Walks the whole subtree and switches off each node whose name ends in the unwanted language's
 * suffix; any language but Japanese drops "-JP", which makes English the fallback.
 */
#include "presentation/UILang.h"

#include <string_view>

#include "core/NodeChecker.h"
#include "engine/platform/Language.h"
#include "engine/scene/Node.h"

void UILang::OnStart() {
    const std::string_view suffix =
        engine::Language::Get() == engine::SystemLanguage::JAPANESE ? std::string_view("-EN") : std::string_view("-JP");
    NodeChecker::run(GetNode(), -1, [suffix](engine::Node* node, engine::Node*, int) {
        const std::string& name = node->Name();
        // The length test comes first because the subtraction would wrap around for names shorter
        // than the suffix.
        if (name.size() >= suffix.size() && std::string_view(name).substr(name.size() - suffix.size()) == suffix)
            node->SetActive(false);
        return true;
    });
}
