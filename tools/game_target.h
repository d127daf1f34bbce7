// The game as the replay runner and the command line drive it: start-up at a chosen screen,
// the ad stand-ins, level steps for dumps, and screenshots with the ad overlay.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "engine/render/screenshot.h"
#include "tools/frame_stats.h"
#include "tools/replay.h"

namespace plat {
class DemoAdSdk;
}

namespace replay {

class GameTarget : public Target {
 public:
  /// `screen` is the host's screen in pixels (the ad stand-in sizes its banner from it).
  explicit GameTarget(eng::Size screen);
  ~GameTarget() override;
  /// Creates the application through the entry hook and asks it for its render-context
  /// attributes (a window host does this before it makes its surface). Once only.
  bool prepare();
  void installAds(const std::string& mode) override;
  /// Installs the last ad mode again (the host emptied the bridge registry).
  void hostReady() override;
  bool start(const std::string& what, int level) override;
  bool interceptTouch(eng::EventDispatcher::TouchPhase phase, int id, eng::Vec2 px) override;
  void beforeTick(double dt) override;
  /// Headless with stats on: draws the frame through headless GL (only when it changed) and
  /// records it.
  void afterTick() override;
  /// Records every frame into `stats` from now on (headless: frames are then drawn).
  void recordStats(FrameStats* stats);
  std::optional<int> levelStep(eng::Node* layer) override;
  bool screenshot(const std::string& path, std::string* error) override;
  void background() override;
  void foreground() override;
  /// The demo ad SDK when `ads demo` is installed (its overlay is drawn over the game).
  plat::DemoAdSdk* demoAds() const { return demo_.get(); }
  void setScreen(eng::Size s) { screen_ = s; }

 private:
  eng::Size screen_;
  std::unique_ptr<plat::DemoAdSdk> demo_;
  std::string adsMode_;
  bool prepared_ = false;
  FrameStats* stats_ = nullptr;
  eng::FrameGate gate_;
  std::chrono::steady_clock::time_point frameStart_;
};

/// The pack built with the program, then `--assets` folders in front of it.
void setUpAssetRoots(const std::string& extraRoot);

}  // namespace replay
