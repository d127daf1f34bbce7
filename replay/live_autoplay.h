// The game playing itself in a window or a page: the replay player stepped once a host frame on
// whole frames of 1/60 s, a pointing hand drawn where its finger is, and the first real touch or
// key handing the game to the player where it stands.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/draw_list.h"
#include "replay/replay.h"

namespace replay {

class LiveAutoplay {
 public:
  /// The run's JSON lines (scenes, levels, dumps, the end) go to `log` as headless runs write
  /// them, or, without one, wait for takeLog().
  LiveAutoplay(std::vector<Command> commands, Target& target, std::ostream* log);
  LiveAutoplay(std::vector<Command> commands, Target& target);
  /// Before each tick: this frame's scripted input (and the scene check of the last frame).
  void beforeTick();
  /// The dt the game ticks with: one frame of the virtual clock while the autoplay runs, so
  /// that the moves meet the game as they do headless (none while a scene change waits for its
  /// pictures: the autoplay waits with it); the host's own dt after it.
  double frameDt(double hostDt) const;
  /// A real touch or key: the autoplay stops and lets go of its finger.
  void takeOver();
  bool running() const { return !player_.done(); }
  bool fingerDown() const { return running() && player_.fingerDown(); }
  /// A script error, once the autoplay stopped on one.
  const std::string& error() const { return player_.error(); }
  /// The log's lines since the last call, each ending in '\n' (none when they go to a stream).
  std::string takeLog();
  /// The pointing hand with its fingertip on the finger, in overlay pixels (origin bottom left).
  void drawFinger(eng::DrawList& list, eng::Size px) const;

 private:
  Log log_;
  Player player_;
  bool ticked_ = false;
};

}  // namespace replay
