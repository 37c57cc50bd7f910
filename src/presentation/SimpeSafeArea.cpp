/*
 * Looks up the node's RectLayout once, then reapplies the safe-area anchors only after a size
 * change; the remembered size starts at 0 x 0, so the first real size counts as one.
 */
#include "presentation/SimpeSafeArea.h"

#include "engine/platform/Screen.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectLayout.h"
#include "presentation/ScreenFit.h"

engine::ScreenRect SimpeSafeArea::GetSafeArea() { return engine::Screen::SafeArea(); }

bool SimpeSafeArea::CgeckUpdateScreenSize() { return screen_fit::ScreenSizeChanged(pre_w, pre_h); }

void SimpeSafeArea::OnStart() { rect = GetNode()->GetComponent<engine::RectLayout>(); }

void SimpeSafeArea::Update() {
    if (!CgeckUpdateScreenSize()) return;
    if (rect) screen_fit::ApplySafeArea(*rect);
}
