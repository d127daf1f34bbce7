// The demo ad SDK: stands in for the ad SDK behind the bridge class com/sdk/velmora/VelmoraLumex.
// It "loads" after a second and draws clearly marked demo ads over the game; nothing leaves the
// app.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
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
  /// The grown-ups' gate: four digits written as words ("five, two, eight, one") to tap in order
  /// on a keypad of 1 to 9; the right four open the list. A wrong one closes the gate and keeps it
  /// shut for kGateShutSeconds. Each opening asks new digits, drawn from the system's entropy
  /// unless setGateSeed made them repeatable (replay runs).
  struct GateQuestion {
    std::vector<int> digits;   // what to tap, 1..9
    std::vector<int> entered;  // tapped so far
  };
  static constexpr double kGateShutSeconds = 30;
  const GateQuestion& gateQuestion() const;
  void setGateSeed(std::uint32_t seed);
  /// Seconds of game time the gate stays shut after a wrong answer (0: it opens).
  double gateShutFor() const;
  /// The gate's key for `digit` (1..9), in view pixels.
  eng::Rect keyButton(int digit) const;
  /// The close button of the open page, in view pixels (origin top left).
  eng::Rect closeButton() const;
  /// The rectangle banner, in view pixels (origin top left); empty while hidden.
  eng::Rect rectangleBanner() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

/// The replay scripts' `ads loaded`: an icon ad and a banner reported at once, the banner's
/// height in pixels asked of `bannerHeight` at each call (90 when none is given). `bannerShown`,
/// if given, hears the game show (true) and hide (false) the top banner.
void installLoadedAdStandIn(std::function<int()> bannerHeight = {},
                            std::function<void(bool)> bannerShown = {});

/// Labels drawn once and kept by whoever draws demo ads.
using DemoTexts = std::map<std::string, std::shared_ptr<eng::Texture>>;
/// The demo banner band across the top of a `px` view, `height` pixels high.
void drawDemoBanner(eng::DrawList& list, eng::Size px, float height, DemoTexts& texts);

}  // namespace plat
