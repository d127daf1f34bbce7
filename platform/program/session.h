// The program in a window or a page, wired once for both hosts: the ad stand-in in front of
// the game's touches and over its frames, the moves it plays by itself with their pointing hand,
// the first real touch or key handing the game over, and the program's frame hooks.
#pragma once

#include <memory>

#include "platform/host/host_hooks.h"
#include "platform/program/game_target.h"
#include "replay/live_autoplay.h"
#include "replay/program.h"

namespace plat {

/// The asset roots and seed a program names (every host does this first).
void setUpProgram(const replay::Program& program);

class Session {
 public:
  /// Sets up the program (setUpProgram) and its ad stand-in for a screen of `screen` pixels.
  Session(replay::Program program, eng::Size screen);
  /// Creates the application (launch::createGame), before the host makes its surface; false
  /// when none came of it.
  bool prepare() { return target_.prepare(); }
  /// Once the host's surface and view exist: launches the game at the program's start screen
  /// (with moves to play, the first of them opens it instead).
  void launch();
  /// The hooks the host runs the game with (`launch` among them); they refer to this session.
  HostHooks hooks();
  GameTarget& target() { return target_; }
  /// The moves while they play or once they stopped; null for a program without them.
  const replay::LiveAutoplay* autoplay() const { return player_.get(); }
  replay::LiveAutoplay* autoplay() { return player_.get(); }

 private:
  bool autoplaying() const { return player_ && player_->running(); }
  void handOver();
  replay::Program program_;
  GameTarget target_;
  std::unique_ptr<replay::LiveAutoplay> player_;
};

}  // namespace plat
