// The demo ad SDK: stands in for the ad SDK behind the bridge class com/sdk/velmora/VelmoraLumex.
// It "loads" after a second and draws clearly marked demo ads over the game; nothing leaves the
// app.
#pragma once

#include <memory>

#include "engine/core/geometry.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/draw_list.h"

namespace plat {

class DemoAdSdk {
 public:
  /// What fills the screen, if anything.
  enum class Page { None, Interstitial, Gate, MoreGames };

  DemoAdSdk();
  ~DemoAdSdk();
  DemoAdSdk(const DemoAdSdk&) = delete;
  DemoAdSdk& operator=(const DemoAdSdk&) = delete;

  /// Registers every com/sdk/velmora/VelmoraLumex method of the bridge table.
  void install(eng::Size screenPixels);
  void update(double dt);  // the host calls it once a frame (game time)
  /// The host offers it every touch first (view pixels, origin top left); true = taken.
  bool handleTouch(eng::EventDispatcher::TouchPhase phase, int id, eng::Vec2 px);
  /// Draws what is showing, in pixels with the origin at the bottom left, over the game.
  void buildOverlay(eng::DrawList& list, eng::Size px);
  bool pageOpen() const;
  /// Seconds of game time until what it shows changes by itself (it loads, a held gate
  /// opens); infinity when only a touch can change it.
  double secondsUntilChange() const;

  /// The page showing now.
  Page page() const;
  /// True once the ads have "loaded" (about 1 s of game time after install).
  bool loaded() const;
  /// Seconds the parental gate's button has been held (3 opens the list).
  double gateHeld() const;
  /// The close button of the open page, in view pixels (origin top left).
  eng::Rect closeButton() const;
  /// The parental gate's hold button, in view pixels (origin top left).
  eng::Rect holdButton() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

/// The replay scripts' `ads loaded`: an icon ad and a 90 px banner reported at once.
void installLoadedAdStandIn();

}  // namespace plat
