// The headless runner: a replay script played on the headless host's virtual clock, frame by
// frame, with the game's sounds, music, ad calls and warnings written to the JSON-lines log.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "replay/program.h"
#include "replay/replay.h"

namespace plat {

/// The program on the headless host: its asset roots and seed set up, its ad stand-in, its
/// frames measured through headless GL when it has frame hooks, and its moves played (a
/// program without moves is an error, exit code 2). The log goes to `program.log`, or is kept.
replay::Result runHeadless(replay::Program program);

/// Runs `commands` against `target` on the headless host, logging to `out` if given; a log that
/// cannot be written ends the run with exit code 1. `window` is the host screen in pixels;
/// `start` and `level` open the game when the script itself has no `start` ("splash", "title",
/// "levels" or "level" with its number).
replay::Result runHeadless(std::vector<replay::Command> commands, replay::Target& target,
                           std::ostream* out, eng::Size window = {768, 1024},
                           const std::string& start = "splash", int level = 0);
/// The same from a script's text; a script that does not parse is exit code 2.
replay::Result runHeadless(const std::string& scriptText, replay::Target& target, std::ostream* out,
                           eng::Size window = {768, 1024}, const std::string& start = "splash",
                           int level = 0);
/// Reads the file first; a file that cannot be read is an error (exit code 2).
replay::Result runHeadlessFile(const std::string& path, replay::Target& target, std::ostream* out,
                               eng::Size window = {768, 1024}, const std::string& start = "splash",
                               int level = 0);

}  // namespace plat
