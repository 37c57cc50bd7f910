/*
 * Repeats the column fit in every late update so its size delta can settle; without a RectLayout
 * nothing happens.
 */
#include "presentation/SimpleInnerArea.h"

#include "engine/scene/Node.h"
#include "engine/ui/RectLayout.h"
#include "presentation/ScreenFit.h"

void SimpleInnerArea::OnStart() { rect = GetNode()->GetComponent<engine::RectLayout>(); }

void SimpleInnerArea::LateUpdate() {
    if (rect) screen_fit::ApplyColumnFit(*rect, s_size);
}
