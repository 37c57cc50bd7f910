#include "presentation/SimpeSafeArea.h"

#include "engine/platform/Screen.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectLayout.h"
#include "presentation/ScreenFit.h"

engine::ScreenRect SimpeSafeArea::GetSafeArea() { return engine::Screen::SafeArea(); }

bool SimpeSafeArea::CgeckUpdateScreenSize() {
    const int w = engine::Screen::Width();
    const int h = engine::Screen::Height();
    if (w == pre_w && h == pre_h) return false;
    pre_w = w;
    pre_h = h;
    return true;
}

void SimpeSafeArea::OnStart() { rect = GetNode()->GetComponent<engine::RectLayout>(); }

void SimpeSafeArea::Update() {
    if (!CgeckUpdateScreenSize()) return;
    if (rect) screen_fit::ApplySafeArea(*rect);
}
