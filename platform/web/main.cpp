// tinyclinic for the browser: the page's query string as one program for the web host. The
// page passes it as arguments (?start=level&level=1&ads=none&seed=7; ?autoplay plays the whole
// game by itself, ?autoplay=N from level N, &speed=N at N game frames a page frame).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/launch/launch.h"
#include "platform/web/web_program.h"
#include "replay/autoplay.h"
#include "replay/program.h"

int main(int argc, char** argv) {
  replay::Program program;
  std::string start = "splash";
  int level = 0, autoplayFrom = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--ads" && launch::playerAdModeNamed(value)) {
      program.ads = launch::playerAdModeNamed(value);
    } else if (key == "--start" && (value == "level" || launch::startScreen(value))) {
      start = value;
    } else if (key == "--level") {
      level = launch::levelNumber(value).value_or(0);
    } else if (key == "--autoplay") {
      autoplayFrom = launch::levelNumber(value).value_or(0);
    } else if (key == "--speed") {  // the autoplay's game frames a page frame (tests)
      program.movesPerFrame = std::clamp(std::atoi(value.c_str()), 1, 256);
    } else if (key == "--seed") {
      program.seed = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else {
      std::fprintf(stderr, "tinyclinic: ignoring %s %s\n", key.c_str(), value.c_str());
    }
  }
  // A level the page does not know opens the first.
  program.start = launch::startScreen(start, level).value_or(launch::StartScreen{start, 1});
  if (autoplayFrom >= 0) {
    // The walkthroughs are built into the program under /src.
    std::string err;
    program.moves = replay::wholeGame("/src", autoplayFrom, &err);
    if (!program.moves) std::fprintf(stderr, "tinyclinic: no autoplay: %s\n", err.c_str());
  }
  return plat::runWeb(std::move(program));
}
