// tinyclinic: plays the game in a window, or runs a replay script headless on the virtual clock;
// the command line becomes one program that the window or the headless runner takes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/utf8.h"
#include "game/launch/launch.h"
#include "platform/desktop/desktop_program.h"
#include "platform/desktop/frame_stats.h"
#include "platform/desktop/install_dirs.h"
#include "platform/desktop/memory.h"
#include "platform/desktop/monkey.h"
#include "platform/headless/headless_host.h"
#include "platform/program/headless_run.h"
#include "replay/autoplay.h"
#include "replay/files.h"
#include "replay/program.h"
#include "replay/replay.h"

#ifndef TC_VERSION
// Stands in when the build defines no version. It has to be a string literal, because --version
// joins it to the text before it at compile time.
#define TC_VERSION "unknown"
#endif

namespace {

// Goes to stdout for --help and to stderr after a usage error. The ranges and defaults in it are
// plain text, separate from the checks in main(), so a changed limit has to be changed here too.
const char* kUsage =
    "usage: tinyclinic [options]\n"
    "  (no options)        play the game in a window\n"
    "  --version           print the version and exit\n"
    "  --headless          run on the virtual clock, no window (needs --script)\n"
    "  --script FILE       replay script (the grammar is in README.md)\n"
    "  --log FILE          write the JSON-lines log to FILE instead of stdout (in a window:\n"
    "                      the autoplay's)\n"
    "  --autoplay [level N]  play the whole game by itself from the splash (or from level N),\n"
    "                      in the window or --headless; with --script FILE, play that instead\n"
    "  --assets DIR        search DIR before the built-in asset pack\n"
    "  --ads demo|none     the demo ad SDK (default) or no ad SDK at all\n"
    "  --seed N            seed the shared random engine\n"
    "  --start splash|title|levels|level N\n"
    "  --window WxH        screen size in pixels (default 576x768, headless 768x1024)\n"
    "  --speed N           in a window, play the moves (--autoplay, --script) at N game frames\n"
    "                      a drawn frame (1 to 256, default 1)\n"
    "  --stats FILE        write draw calls, texture binds and bytes and the work time of every\n"
    "                      frame to FILE (headless: frames are drawn through headless GL); a\n"
    "                      summary per scene goes to stderr at the end\n"
    "  --monkey SEED       headless random play of every level (see platform/desktop/monkey.h);\n"
    "                      exit 1 on a problem. --monkey-rounds N (default 1),\n"
    "                      --monkey-levels 1,4,7\n";

// Empty when `path` is an existing folder (`folder`) or a regular file that can be read.
std::string pathProblem(const std::string& path, bool folder) {
  std::string problem;
  // A file is judged by really reading it, so the reader's own message comes back; `problem`
  // counts only when the read fails.
  if (!folder) return replay::readRegularFile(path, &problem) ? std::string() : problem;
  // The error_code overload keeps status() from throwing on a path it cannot examine; such a path
  // is reported like a missing one.
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return path + ": no such folder";
  if (!std::filesystem::is_directory(status)) return path + " is not a folder";
  return {};
}

// For an option whose value was given but names an unusable path: one line without the usage text,
// which would bury the reason. Returns 2 like usageError(), so main() can return the call itself.
int pathError(const std::string& option, const std::string& problem) {
  std::cerr << "tinyclinic: " << option << " " << problem << "\n";
  return 2;
}

int usageError(const std::string& msg) {
  std::cerr << "tinyclinic: " << msg << "\n" << kUsage;
  return 2;
}

// Splits "576x768" at the first 'x': the first number must end exactly there and the second at the
// end of the string, so "576x768px" fails. `w` and `h` are written only on success.
bool parseSize(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  if (x == std::string::npos) return false;
  char* end = nullptr;
  long a = std::strtol(s.c_str(), &end, 10);
  if (end != s.c_str() + x) return false;
  long b = std::strtol(s.c_str() + x + 1, &end, 10);
  // Compared as long, before the casts, so a number too big for int cannot wrap into the allowed
  // range. A side with no digits reads as 0 and is left to these limits as well.
  if (*end || a < plat::kMinScreenSide || b < plat::kMinScreenSide || a > plat::kMaxScreenSide ||
      b > plat::kMaxScreenSide)
    return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// Takes one of the three monkey options; whatever is not the seed or the rounds is read as the
// level list. On false `m` may be half changed, which is harmless only because main() then exits.
bool parseMonkeyOption(const std::string& option, const std::string& v, plat::MonkeyOptions& m) {
  auto whole = [](const std::string& s, unsigned long most, unsigned long& out) {
    // Digits only, since strtoul would also take spaces and a minus sign; ten characters are
    // enough for 4294967295.
    if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos)
      return false;
    out = std::strtoul(s.c_str(), nullptr, 10);
    return out <= most;
  };
  unsigned long n = 0;
  if (option == "--monkey") {
    if (!whole(v, 4294967295ul, n)) return false;
    m.seed = static_cast<std::uint32_t>(n);
  } else if (option == "--monkey-rounds") {
    if (!whole(v, 100000, n) || n == 0) return false;
    m.rounds = static_cast<int>(n);
  } else {
    // A new list replaces an earlier one. "1,4,7" gives three levels, "1,,4" fails on its empty
    // item, and a repeated level is kept and so played twice per round.
    m.levels.clear();
    std::stringstream list(v);
    for (std::string item; std::getline(list, item, ',');) {
      if (!whole(item, kLevelCount, n) || n == 0) return false;
      m.levels.push_back(static_cast<int>(n));
    }
    // An empty list means every level to the monkey, so an empty value is refused here and not
    // passed on with that meaning.
    if (m.levels.empty()) return false;
  }
  return true;
}

// Takes the options by value to fill in the folders. The line per run and the totals go to stdout,
// the problems to stderr, and one problem is enough for exit code 1.
int runMonkey(plat::MonkeyOptions m, const std::string& pack, const std::string& assets) {
  m.pack = pack;
  m.assets = assets;
  auto report = plat::runMonkey(m, &std::cout);
  std::cout << "monkey seed " << m.seed << ": " << report.runs << " runs, " << report.events
            << " random events, " << report.frames << " frames, " << report.sceneChanges
            << " scene changes checked, " << report.levelsFinished
            << " walkthroughs with noise reached their last step, " << report.problems.size()
            << " problems\n";
  for (const auto& p : report.problems) std::cerr << "tinyclinic: monkey: " << p << "\n";
  return report.problems.empty() ? 0 : 1;
}

}  // namespace

// Reads all options first, then takes one of three ways: the monkey, a headless run or the window.
// Exit codes set here are 2 for bad options or files, 3 for no display and 1 for monkey problems
// or a stats file that failed; otherwise the runner's own code is returned.
int main(int argc, char** argv) {
  plat::keepBigBlocksInTheHeap();
  const auto started = std::chrono::steady_clock::now();
  const std::string levels = "1 to " + std::to_string(kLevelCount);
  std::string assets, ads = "demo", script, logPath, statsPath;
  launch::StartScreen start;
  // Zero stands for "not given": without --window a size of 0 by 0 goes into the program, and
  // without a level number wholeGame() gets level 0.
  int winW = 0, winH = 0, autoLevel = 0;
  bool headless = false, autoplay = false, seeded = false, monkeyOn = false;
  plat::MonkeyOptions monkey;
  unsigned long seed = 0;
  long speed = 1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves `i` past it, so the loop does not read it as an option. It
    // takes whatever stands there: "--script --headless" names a file called "--headless". At the
    // end of the line it returns false and leaves `out` alone.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--version") {
      std::cout << "tinyclinic " TC_VERSION "\n";
      return 0;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--autoplay") {
      autoplay = true;
      // The level is optional, so the next word is looked at before it is taken. In "--autoplay
      // level 4" the ++i steps onto "level" and value() then takes the "4"; any other word is left
      // for the loop.
      if (i + 1 < argc && std::string(argv[i + 1]) == "level") {
        ++i;
        const auto n = value(v) ? launch::levelNumber(v) : std::nullopt;
        if (!n) return usageError("--autoplay level needs a number from " + levels);
        autoLevel = *n;
      }
    } else if (a == "--assets") {
      if (!value(assets)) return usageError("--assets needs a folder");
      if (auto problem = pathProblem(assets, true); !problem.empty())
        return pathError("--assets", problem);
    } else if (a == "--ads") {
      // Only the name is checked here; the mode is looked up from the same string when the program
      // is filled in.
      if (!value(ads) || !launch::playerAdModeNamed(ads))
        return usageError("--ads takes demo or none");
    } else if (a == "--seed") {
      char* end = nullptr;
      // The digit check comes first because strtoul would turn "-1" into a huge number instead of
      // failing.
      if (!value(v) || v.empty() || v.find_first_not_of("0123456789") != std::string::npos ||
          v.size() > 10 || (seed = std::strtoul(v.c_str(), &end, 10)) > 4294967295ul)
        return usageError("--seed needs a whole number from 0 to 4294967295");
      // A separate flag, because 0 is a valid seed and cannot mark a missing one.
      seeded = true;
    } else if (a == "--script") {
      if (!value(script)) return usageError("--script needs a file");
      if (auto problem = pathProblem(script, false); !problem.empty())
        return pathError("--script", problem);
    } else if (a == "--log") {
      if (!value(logPath)) return usageError("--log needs a file");
      // Tested during parsing so that a bad path ends the program before any play; the stream
      // itself is opened just before the run.
      if (auto problem = replay::outputProblem(logPath); !problem.empty())
        return pathError("--log", problem);
    } else if (a == "--stats") {
      if (!value(statsPath)) return usageError("--stats needs a file");
      if (auto problem = replay::outputProblem(statsPath); !problem.empty())
        return pathError("--stats", problem);
    } else if (a == "--monkey" || a == "--monkey-rounds" || a == "--monkey-levels") {
      if (!value(v) || !parseMonkeyOption(a, v, monkey))
        return usageError(a + " needs whole numbers (levels " + levels + ", separated by commas)");
      // --monkey-rounds and --monkey-levels only set values; without --monkey they start nothing.
      // The order of the three does not matter.
      monkeyOn = monkeyOn || a == "--monkey";
    } else if (a == "--speed") {
      char* end = nullptr;
      // Three characters are enough for 256, and the test of *end refuses a tail, as in "12x". The
      // assignment has to stay ahead of that test, as strtol sets `end`.
      if (!value(v) || v.empty() || v.size() > 3 ||
          (speed = std::strtol(v.c_str(), &end, 10)) < 1 || speed > 256 || *end != '\0')
        return usageError("--speed needs a whole number from 1 to 256");
    } else if (a == "--window") {
      if (!value(v) || !parseSize(v, winW, winH))
        return usageError("--window takes WxH, e.g. 576x768");
    } else if (a == "--start") {
      if (!value(v)) return usageError("--start needs a screen");
      // "level" is handled before startScreen() because it needs a second word, read into the same
      // `v`.
      if (v == "level") {
        const auto n = value(v) ? launch::levelNumber(v) : std::nullopt;
        if (!n) return usageError("--start level needs a number from " + levels);
        start = {"level", *n};
      } else if (auto screen = launch::startScreen(v)) {
        start = *screen;
      } else {
        return usageError("--start takes splash, title, levels or level N");
      }
    } else {
      return usageError("unknown option '" + eng::printable(a) + "'");
    }
  }
  // The pack installed beside the program, else the one built with it.
  const std::string pack = launch::packDir(plat::installedPackDir());
  // The monkey gets only its own options and the two folders; a --seed, --script or --ads on the
  // same line has no effect on it.
  if (monkeyOn) return runMonkey(monkey, pack, assets);
  replay::Program program;
  program.start = start;
  program.ads = launch::playerAdModeNamed(ads);
  program.pack = pack;
  program.assets = assets;
  // Assigned only when given, so that otherwise the program keeps its own default.
  if (seeded) program.seed = static_cast<std::uint32_t>(seed);
  program.screen = {static_cast<float>(winW), static_cast<float>(winH)};
  program.movesPerFrame = static_cast<int>(speed);
  plat::FrameStats stats;
  if (!statsPath.empty() && !stats.open(statsPath))
    return usageError("cannot write the stats file " + statsPath);
  const bool recording = !statsPath.empty();
  if (recording) {
    // These callbacks hold `stats` by reference and travel with the program into the runner, so
    // `stats` has to outlive the run; it does as a local of main().
    program.frameBegins = [&] { stats.beginFrame(); };
    program.frameDone = [&](const eng::Renderer& r, bool drew, double work) {
      stats.frame(r, drew, work);
    };
  }

  // The moves: the script's, or the whole game's from the walkthroughs in the pack.
  const bool wholeGame = autoplay && script.empty();
  if (wholeGame || !script.empty()) {
    std::string err;
    program.moves =
        wholeGame ? replay::wholeGame(pack, autoLevel, &err) : replay::readScript(script, &err);
    if (!program.moves) {
      std::cerr << "tinyclinic: " << err << "\n";
      return 2;
    }
  }

  if (headless) {
    // `--headless --autoplay` passes too, since its moves were read above; without moves a
    // headless run has nothing to play.
    if (!program.moves) return usageError("--headless needs --script FILE");
    std::ofstream logFile;
    // Points at `logFile` or stdout; `logFile` is declared outside the if because the program
    // keeps the pointer for the whole run.
    std::ostream* out = &std::cout;
    if (!logPath.empty()) {
      logFile.open(logPath);
      if (!logFile) return usageError("cannot write the log " + logPath);
      out = &logFile;
    }
    program.log = out;
    auto r = plat::runHeadless(std::move(program));
    if (!r.error.empty()) {
      const std::string log = logPath.empty() ? "stdout" : logPath;
      // Names the likeliest culprit: a log stream that went bad (a full disk, say) comes before
      // the autoplay or the script file.
      std::cerr << "tinyclinic: "
                << (!out->good() ? "--log " + log
                    : wholeGame  ? "autoplay"
                                 : script)
                << ": " << r.error << "\n";
    }
    if (recording) stats.summary(std::cerr);
    // A stats file that fails to close turns success into 1 but does not replace an error code
    // from the run itself.
    if (recording && !stats.close(statsPath) && r.exitCode == 0) return 1;
    return r.exitCode;
  }

  // getenv tells only whether a variable is set, so SDL_VIDEODRIVER alone lets the run go on, as
  // with SDL's dummy driver, which needs no display.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
      !std::getenv("SDL_VIDEODRIVER")) {
    std::cerr << "tinyclinic: no display to open a window on (DISPLAY is not set). Run headless\n"
                 "instead, e.g.\n"
                 "  tinyclinic --headless --autoplay --log out.jsonl\n";
    return 3;
  }
  // The window's autoplay writes the same log as a headless run when asked.
  std::ofstream autoplayLog;
  // `autoplayLog` lives in main() itself because the program points to it until runDesktop()
  // returns.
  if (!logPath.empty()) {
    autoplayLog.open(logPath);
    if (!autoplayLog) return usageError("cannot write the log " + logPath);
    program.log = &autoplayLog;
  }
  program.tell = [](const std::string& message) { std::cerr << "tinyclinic: " << message << "\n"; };
  if (recording) {
    // `shown` lives inside the callback, hence the mutable, and limits the message to one. Calls
    // before a frame has been drawn are passed over, so the time covers start-up until a picture
    // exists.
    program.frameShown = [&, shown = false]() mutable {
      if (shown || stats.framesDrawn() == 0) return;
      shown = true;
      const std::chrono::duration<double, std::milli> ms =
          std::chrono::steady_clock::now() - started;
      std::fprintf(stderr, "first frame %.1f ms after start\n", ms.count());
    };
  }
  int rc = plat::runDesktop(std::move(program));
  if (recording) stats.summary(std::cerr);
  // Only 0 is replaced, so a 3 for a missing display survives for the test below.
  if (recording && !stats.close(statsPath) && rc == 0) rc = 1;
  if (rc == 3) {
    std::cerr << "tinyclinic: no display to open a window on. Run headless instead, e.g.\n"
                 "  tinyclinic --headless --autoplay --log out.jsonl\n";
  }
  return rc;
}
