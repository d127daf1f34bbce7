// The game as the hosts drive it for the replay runner and the autoplay: the launch at a chosen
// screen, the ad stand-in by mode, and headless screenshots and measured frames.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/render/screenshot.h"
#include "game/launch/launch.h"
#include "platform/ads/ad_stand_in.h"
#include "replay/replay.h"

namespace plat {

class GameTarget : public replay::Target {
 public:
  /// `screen` is the host's screen in pixels (the ad stand-in sizes its banner from it).
  explicit GameTarget(eng::Size screen);
  ~GameTarget() override;
  /// Creates the application (see launch::createGame); once only, before a window host makes
  /// its surface.
  bool prepare();
  /// "demo", "none" or "loaded" (launch::adModeNamed).
  void installAds(const std::string& mode) override;
  void installAds(launch::AdMode mode);
  /// Installs the last ad mode again (the host emptied the bridge registry); a replay run, so
  /// the demo ads' gate is seeded.
  void hostReady() override;
  /// Prepares the game and launches it at `what` (launch::launchGame) on the view's screen.
  bool start(const std::string& what, int level) override;
  /// Takes the view's size as the screen the ads report their banner in (what the game reads
  /// as the device screen at launch).
  void useViewScreen();
  bool interceptTouch(eng::EventDispatcher::TouchPhase phase, int id, eng::Vec2 px) override;
  void beforeTick(double dt) override;
  /// Headless with frames measured: draws the frame through headless GL (only when it
  /// changed) and reports it.
  void afterTick() override;
  /// What a measured frame reports: the renderer's counts, whether it drew, its work in seconds.
  using FrameDone = std::function<void(const eng::Renderer&, bool drew, double workSeconds)>;
  /// Headless: from now on draws every frame through headless GL, calling `begin` as each
  /// frame's work starts and `done` once it is drawn. Nothing happens without headless GL.
  void measureFrames(std::function<void()> begin, FrameDone done);
  bool screenshot(const std::string& path, std::string* error) override;
  void background() override;
  void foreground() override;
  /// The ad stand-in; its overlay is drawn over the game.
  AdStandIn& ads() { return ads_; }
  void setScreen(eng::Size s) { screen_ = s; }

 private:
  eng::Size screen_;
  AdStandIn ads_;
  std::optional<launch::AdMode> adsMode_;
  bool prepared_ = false;
  std::function<void()> frameBegins_;
  FrameDone frameDone_;
  eng::FrameGate gate_;
  std::chrono::steady_clock::time_point frameStart_;
};

}  // namespace plat
