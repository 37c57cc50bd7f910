// The UI's per-frame work: building the draw list of a screen of 30 elements (images, masked
// bars, text labels) and one pointer ray cast. Reports heap allocations (C and C++) per frame,
// which must be zero once warmed up; counted by the replaced global allocation functions.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiCanvasSystem.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/UiText.h"
#include "support/AllocationCounter.h"

namespace {

using namespace engine;

// Independent of the packaged font files: every byte is one glyph.
class BoxFont : public Font {
public:
    // Every byte is a box half as wide as it is high, so a multi-byte character gives several
    // boxes. "Stage 3 0123456789" has 18 bytes, which at 48 px makes 24 each and 432 in all.
    void Layout(std::string_view utf8, float px, TextLayout& out) override {
        // Clearing keeps the capacity, so laying out a text of the same length again into the same
        // object needs no new memory.
        out.quads.clear();
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const float x = static_cast<float>(i) * px * 0.5f;
            out.quads.push_back({{x, 0}, {x + px * 0.5f, px}, {0, 0}, {1, 1}});
        }
        out.size = {static_cast<float>(utf8.size()) * px * 0.5f, px};
    }
    // One byte, matching the 1 x 1 size given below; the two must change together.
    const std::vector<std::uint8_t>& AtlasPixels() const override { return pixels_; }
    int AtlasWidth() const override { return 1; }
    int AtlasHeight() const override { return 1; }
    // Constant because Layout never adds to the atlas.
    std::uint32_t AtlasVersion() const override { return 1; }

private:
    std::vector<std::uint8_t> pixels_{0};
};

// Ten rows of three elements each: a backdrop, a masked bar and a label. Labels are given the
// address of font, so an instance must stay where it was built.
struct Screen30 {
    Scene scene;
    BoxFont font;
    UiDrawList list;
    Screen30() {
        Screen::SetSize(1080, 2340);
        Node* canvas = scene.CreateNode("Canvas");
        canvas->AddComponent<UiCanvas>();
        for (int i = 0; i < 10; ++i) {
            Node* row = canvas->CreateChild("row");
            auto* r = row->AddComponent<RectLayout>();
            r->SetAnchors({0, 1}, {1, 1});
            r->SetPivot({0.5f, 1});
            // Rows hang from the top edge at a pitch of 180 and are 160 high, leaving gaps of 20.
            // Row 2 starts 360 down, and the tenth ends at 1780, within the height of 2340.
            r->SetAnchoredPosition({0, -180.0f * static_cast<float>(i)});
            r->SetSizeDelta({-40, 160});
            row->AddComponent<UiImage>(ColorRGBA{0.2f, 0.2f, 0.2f, 1});
            Node* bar = row->CreateChild("bar");
            bar->AddComponent<RectLayout>()->SetSizeDelta({600, 40});
            bar->AddComponent<UiImage>(ColorRGBA{1, 0, 0, 1});
            // The third value grows from 0 to 540 and stays below the bar's width of 600, so every
            // row has a different mask and none reaches the full width.
            bar->AddComponent<UiRectMask>(Vec4(0, 0, 60.0f * static_cast<float>(i), 0));
            Node* label = row->CreateChild("label");
            label->AddComponent<RectLayout>()->SetSizeDelta({800, 100});
            label->AddComponent<UiText>("Stage " + std::to_string(i) + " 0123456789", 48.0f)->SetFont(&font);
        }
    }
};

void BM_UiFrame(benchmark::State& state) {
    Screen30 ui;
    auto& system = ui.scene.Subsystem<UiCanvasSystem>();
    // Declared outside the loop, like ui.list, so that both can keep the capacity gained in the
    // warm-up. The warm-up casts at the same point as the measured frames for the same reason.
    std::vector<Node*> hits;
    for (int i = 0; i < 3; ++i) {   // warm-up: text layout, buffers
        system.BuildDrawList(ui.list);
        system.Raycast({540, 300}, hits);
    }
    long long frames = 0;
    const bench::AllocationScope measured;
    for (auto _ : state) {
        system.BuildDrawList(ui.list);
        system.Raycast({540, 300}, hits);
        benchmark::DoNotOptimize(ui.list.quads.data());
        ++frames;
    }
    // Read before the counters are filled, since adding an entry to them allocates.
    const long long allocations = measured.Counted().Total();
    state.counters["quads"] = static_cast<double>(ui.list.quads.size());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
    // Tests the raw total, not the rate, so a single allocation in any number of frames fails the
    // run.
    if (allocations != 0) state.SkipWithError("the UI allocated after warm-up");
}
BENCHMARK(BM_UiFrame);

}  // namespace

BENCHMARK_MAIN();
