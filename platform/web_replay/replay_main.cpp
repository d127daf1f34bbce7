// The replay runner for the browser: the same headless runner, virtual clock and log as the
// native tool, compiled to WebAssembly, so a page can play a script or the whole game and read
// the log. A library of two calls for the page; it has no main.
#include <emscripten.h>

#include <string>

#include "platform/program/headless_run.h"
#include "replay/autoplay.h"
#include "replay/program.h"

namespace {
std::string reply;

const char* finish(const replay::Result& r) {
  reply.clear();
  for (const std::string& line : r.log) reply += line + "\n";
  if (!r.error.empty()) reply += "error: " + r.error + "\n";
  return reply.c_str();
}

/// A program of the page's: no ad stand-in but the script's, the built-in pack (/pack).
replay::Program pageProgram() {
  replay::Program program;
  program.ads.reset();
  return program;
}
}  // namespace

extern "C" {
/// The whole game's log, from the splash (0) or from level 1..7, on the given seed; the
/// walkthroughs are under /src (built in), the asset pack under /pack.
EMSCRIPTEN_KEEPALIVE const char* tc_replay_whole_game(int firstLevel, unsigned seed) {
  replay::Program program = pageProgram();
  std::string err;
  program.moves = replay::wholeGame("/src", firstLevel, &err);
  if (!program.moves) {
    reply = "error: " + err + "\n";
    return reply.c_str();
  }
  program.seed = seed;
  return finish(plat::runHeadless(std::move(program)));
}

/// The log of one replay script given as text.
EMSCRIPTEN_KEEPALIVE const char* tc_replay_script(const char* text) {
  replay::Program program = pageProgram();
  replay::Result parsed;
  program.moves = replay::parseScript(std::string(text), &parsed.error);
  if (!program.moves) {
    parsed.exitCode = 2;
    return finish(parsed);
  }
  return finish(plat::runHeadless(std::move(program)));
}
}
