#pragma once
// Where the packaged assets are. On the desktop the folder "assets" beside the executable, so
// a copied or installed game finds its own; where there is none (a binary run from its build
// folder), the source tree's folder compiled in. The browser's are served beside the page.
#include <string>

namespace engine {

std::string PackagedAssetDir();

}  // namespace engine
