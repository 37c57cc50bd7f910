#pragma once
// The two rectangle fits shared by the screen-fitting components.
#include <string>

namespace engine {
class RectLayout;
}

namespace screen_fit {

// Anchors span exactly the safe area, as fractions of the screen.
void ApplySafeArea(engine::RectLayout& rect);
// On screens wider than 9:16, scales the rect down to a centred 9:16 column (converging
// over frames through the size delta); otherwise restores scale 1 and size delta 0.
// Writes the inspection text "{k}, {dy}" into `s_size` when it fits a column.
void ApplyColumnFit(engine::RectLayout& rect, std::string& s_size);

}  // namespace screen_fit
