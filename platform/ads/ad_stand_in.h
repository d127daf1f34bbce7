// The ad stand-in a program runs the game with, one at a time behind the bridge: the demo ad SDK,
// the loaded stand-in (an icon ad and a banner there at once) or nothing; the host's frame, touch
// and overlay calls go to whichever is installed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/geometry.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/draw_list.h"
#include "platform/ads/demo_ad_sdk.h"

namespace plat {

class AdStandIn {
 public:
  AdStandIn();
  ~AdStandIn();
  AdStandIn(const AdStandIn&) = delete;
  AdStandIn& operator=(const AdStandIn&) = delete;

  /// Each empties the bridge registry and registers its own: the demo ad SDK (its banner in the
  /// pixels of `screenPx` until the game launches), the loaded stand-in, or nothing.
  void useDemo(eng::Size screenPx);
  void useLoaded();
  void useNone();
  /// Replay runs: the demo ads' gate asks the same digits from `seed` on, in this and every
  /// later demo SDK (otherwise each asks digits no one can foresee).
  void setGateSeed(std::uint32_t seed);
  /// The screen the game reads at launch: both stand-ins report the banner in its pixels.
  void setDeviceScreen(eng::Size px);
  /// Once a frame before the tick: follows the view's size and runs the frame's game time.
  void update(double dt);
  /// Offered every touch first (view pixels, origin top left); true when an ad page took it.
  bool handleTouch(eng::EventDispatcher::TouchPhase phase, int id, eng::Vec2 px);
  /// What the demo ads show, in pixels (origin bottom left) over the game.
  void buildOverlay(eng::DrawList& list, eng::Size px);
  /// Seconds of game time until what it shows changes by itself; infinity if never.
  double secondsUntilChange() const;
  /// The demo ad SDK while it is installed, else null.
  DemoAdSdk* demo() const { return demo_.get(); }

 private:
  /// What the loaded stand-in reports and shows, shared with its bridge methods.
  struct Loaded {
    bool installed = false;
    bool bannerShown = false;
  };
  std::shared_ptr<eng::Size> device_;  // shared with the loaded stand-in's bridge methods
  std::shared_ptr<Loaded> loaded_;
  DemoTexts texts_;
  std::unique_ptr<DemoAdSdk> demo_;
  std::optional<std::uint32_t> gateSeed_;
};

}  // namespace plat
