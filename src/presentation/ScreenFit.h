#pragma once
// The two rectangle fits shared by the screen-fitting components.
#include <cstdint>
#include <string>

namespace engine {
class RectLayout;
}

namespace screen_fit {

// True when the screen size differs from pre_w x pre_h, which then take the new size.
bool ScreenSizeChanged(std::int32_t& pre_w, std::int32_t& pre_h);

// Anchors span exactly the safe area, as fractions of the screen.
void ApplySafeArea(engine::RectLayout& rect);
// On screens wider than 9:16, scales the rect down to a centred 9:16 column (converging
// over frames through the size delta); otherwise restores scale 1 and size delta 0.
// Writes the inspection text "{k}, {dy}" into `s_size` when it fits a column.
void ApplyColumnFit(engine::RectLayout& rect, std::string& s_size);

}  // namespace screen_fit
