// The replay runner for the browser: the same headless host, virtual clock and log as the native
// tool, compiled to WebAssembly, so a page can play a script or the whole game and read the log.
#include <emscripten.h>

#include <sstream>
#include <string>

#include "engine/core/random.h"
#include "game/launch/launch.h"
#include "replay/autoplay.h"
#include "replay/game_target.h"
#include "replay/replay.h"

namespace {
std::string reply;

const char* finish(const replay::Result& r) {
  reply.clear();
  for (const std::string& line : r.log) reply += line + "\n";
  if (!r.error.empty()) reply += "error: " + r.error + "\n";
  return reply.c_str();
}
}  // namespace

extern "C" {
/// The whole game's log, from the splash (0) or from level 1..7, on the given seed; the
/// walkthroughs are under /src (built in), the asset pack under /pack.
EMSCRIPTEN_KEEPALIVE const char* tc_replay_whole_game(int firstLevel, unsigned seed) {
  std::string err;
  auto cmds = replay::wholeGame("/src", firstLevel, &err);
  if (!cmds) {
    reply = "error: " + err + "\n";
    return reply.c_str();
  }
  launch::setUpAssetRoots("");
  eng::seedRandom(seed);
  replay::GameTarget target({768, 1024});
  return finish(replay::runHeadless(std::move(*cmds), target, nullptr));
}

/// The log of one replay script given as text.
EMSCRIPTEN_KEEPALIVE const char* tc_replay_script(const char* text) {
  launch::setUpAssetRoots("");
  replay::GameTarget target({768, 1024});
  return finish(replay::runHeadless(std::string(text), target, nullptr));
}
}

int main() {
  return 0;
}
