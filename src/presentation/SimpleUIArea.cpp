/*
 * Runs two independently switchable fits on one RectLayout in each update. The safe area sets only
 * the anchors and the column fit only scale and size delta, so neither overwrites the other's
 * values.
 */
#include "presentation/SimpleUIArea.h"

#include "engine/scene/Node.h"
#include "engine/ui/RectLayout.h"
#include "presentation/ScreenFit.h"

bool SimpleUIArea::CheckUpdateScreenSize() { return screen_fit::ScreenSizeChanged(pre_w, pre_h); }

void SimpleUIArea::OnStart() { rect = GetNode()->GetComponent<engine::RectLayout>(); }

void SimpleUIArea::Update() {
    CheckUpdateScreenSize();   // its answer does not gate the fits: both run every frame
    if (b_safearea) UpdateSafeArea();
    if (b_sizedelta) UpdateSizeDelta();
}

void SimpleUIArea::UpdateSafeArea() {
    if (rect) screen_fit::ApplySafeArea(*rect);
}

void SimpleUIArea::UpdateSizeDelta() {
    if (rect) screen_fit::ApplyColumnFit(*rect, s_size);
}
