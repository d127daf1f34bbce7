// The demo ad SDK: stands in for the ad SDK behind the bridge class com/sdk/velmora/VelmoraLumex.
// It "loads" after a second and draws clearly marked demo ads over the game; nothing leaves the
// app.
#pragma once

#include <functional>
#include <memory>
#include <vector>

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

  /// Registers every com/sdk/velmora/VelmoraLumex method of the bridge table; `screenPixels` is
  /// the device screen the game reads at launch (the banner height is reported in its pixels).
  void install(eng::Size screenPixels);
  /// The device screen the game read at launch, when the host knows it only after install.
  void setDeviceScreen(eng::Size px);
  /// The view's pixels now (after a resize or rotation): what is drawn and touched follows it,
  /// the banner keeping its share of the screen.
  void setScreen(eng::Size px);
  /// The banner height it reports, in device-screen pixels (0 before it has loaded).
  int bannerHeight() const;
  void update(double dt);  // the host calls it once a frame (game time)
  /// The host offers it every touch first (view pixels, origin top left); true = taken.
  bool handleTouch(eng::EventDispatcher::TouchPhase phase, int id, eng::Vec2 px);
  /// Draws what is showing, in pixels with the origin at the bottom left, over the game.
  void buildOverlay(eng::DrawList& list, eng::Size px);
  bool pageOpen() const;
  /// Seconds of game time until what it shows changes by itself (it loads); infinity when
  /// only a touch can change it.
  double secondsUntilChange() const;

  /// The page showing now.
  Page page() const;
  /// True once the ads have "loaded" (about 1 s of game time after install).
  bool loaded() const;
  /// The grown-ups' gate asks for the sum a + b in words; the right answer opens the list, a
  /// wrong one closes the gate. The choices are shuffled each time the gate opens.
  struct GateQuestion {
    int a = 0, b = 0;
    std::vector<int> choices;
  };
  const GateQuestion& gateQuestion() const;
  /// The gate's choice `i` (an index into gateQuestion().choices), in view pixels.
  eng::Rect choiceButton(int i) const;
  /// The close button of the open page, in view pixels (origin top left).
  eng::Rect closeButton() const;
  /// The rectangle banner, in view pixels (origin top left); empty while hidden.
  eng::Rect rectangleBanner() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

/// The replay scripts' `ads loaded`: an icon ad and a banner reported at once, the banner's
/// height in pixels asked of `bannerHeight` at each call (90 when none is given).
void installLoadedAdStandIn(std::function<int()> bannerHeight = {});

}  // namespace plat
