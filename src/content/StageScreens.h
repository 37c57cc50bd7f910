#pragma once
// The stage's two screens built in code: node trees, banner artwork and banner animations.
//
//   Effect2D                [Effect2D]
//     Canvas                [UiCanvas, drawn above the boss bar]
//       Black               full-screen black cover, active when built (covers loading)
//       Area                [SimpleUIArea] safe area, 9:16 column on wide screens
//         READY_START       "READY?" then "GO!"; reports "end", then closes itself
//         FAILED            red "FAILED"; reports "end" and holds until hidden
//         COMPLETE          gold "COMPLETE!"; reports "end" and holds until hidden
//   BossUI                  [BossUI]
//     Canvas                [UiCanvas]
//       Area                [SimpleUIArea]
//         hp_bar            frame and "BOSS" label at the top of the safe area, hidden when built
//           bar             [RectLayout, UiRectMask] width = size delta x; fill image below
//
// Each banner carries an AnimCallbackEvent and an Animator whose once-clip starts whenever
// the banner is activated. None of the graphics is a ray-cast target: the screens show, they
// take no input, and they never block another screen's buttons.
namespace engine {
class Node;
}

namespace content {

// Length of every banner clip and the time of its "CallEvent" event, in seconds.
inline constexpr float kBannerLength = 2.0f;
inline constexpr float kBannerEndEvent = 1.9f;

engine::Node* BuildEffect2D(engine::Node* parent);
engine::Node* BuildBossUI(engine::Node* parent);

}  // namespace content
