#pragma once
// A message to the page the game runs in (the browser's shell, web/index.html): what only the
// page can do, such as the system's share sheet, or what it shows around the canvas. The
// desktop has no page: there it does nothing.
#include <string_view>

namespace engine {

// Calls the page's window.spearMessage(kind, text), if it has one.
void PostPageMessage(std::string_view kind, std::string_view text);
bool HasPage();   // the game runs in a page

}  // namespace engine
