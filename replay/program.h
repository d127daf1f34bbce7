// The game as a program runs it, written once for every host: where it opens, its ad stand-in,
// asset roots, seed and screen, the moves it plays by itself, and the hooks that watch its frames.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "game/launch/launch.h"
#include "replay/script.h"

namespace eng {
class Renderer;
}

namespace replay {

struct Program {
  launch::StartScreen start;
  /// The ad stand-in; nullopt leaves the bridge as the host made it (a script installs its own).
  std::optional<launch::AdMode> ads = launch::AdMode::Demo;
  /// The asset pack's folder, and a folder searched before it ("" for none).
  std::string pack = launch::packDir();
  std::string assets;
  std::optional<std::uint32_t> seed;
  /// The host's screen in pixels; zero: the host's own default.
  eng::Size screen;
  /// What the game plays by itself (a script, or the whole game); nullopt: the player plays.
  std::optional<std::vector<Command>> moves;
  /// The game frames a host frame while the moves play (a fast autoplay in a test).
  int movesPerFrame = 1;
  /// Where the JSON-lines log goes (headless: the run's; in a window or a page: the moves');
  /// null keeps it (headless) or writes none.
  std::ostream* log = nullptr;

  /// Called as each frame's work starts, and once it is drawn with the renderer's counts,
  /// whether it drew and the seconds of work (headless runs then draw through headless GL).
  std::function<void()> frameBegins;
  std::function<void(const eng::Renderer&, bool drew, double workSeconds)> frameDone;
  /// After a window's frame is on the screen.
  std::function<void()> frameShown;
  /// What the player should be told (the moves ended and the game is theirs).
  std::function<void(const std::string&)> tell;
};

}  // namespace replay
