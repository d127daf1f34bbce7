// The tinyclinic command on hostile asset folders: each one plays the first level (with a
// screenshot) to its end within 5 s (10 s sanitized) and 512 MiB, warning once about each bad
// file.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>

#include "engine/asset_test_support.h"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr double kMostSeconds = 10;  // the sanitized build runs about three times slower
#else
constexpr double kMostSeconds = 5;
#endif
constexpr long kMostKib = 512 * 1024;

struct GameRun {
  bool finished = false;  // false: killed after kMostSeconds
  int exitCode = -1;
  long maxRssKib = 0;
  double seconds = 0;
  std::vector<std::string> warnings;
};

// The pack's own files: the pictures of level 1 and the lines of its atlas.
std::vector<std::string> levelOnePictures() {
  std::istringstream in(readFile(std::string(TC_PACK_DIR) + "/groups.tsv"));
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);)
    if (line.size() > 7 && line.compare(line.size() - 7, 7, "\tlevel1") == 0)
      names.push_back(line.substr(0, line.size() - 7));
  return names;
}

std::string atlasLineOf(const std::string& picture) {
  std::istringstream in(readFile(std::string(TC_PACK_DIR) + "/atlas.tsv"));
  for (std::string line; std::getline(in, line);)
    if (line.rfind(picture + "\tatlas-level1-", 0) == 0) return line;
  return {};
}

// The value of the "message" field of each warning line of a JSON-lines log.
std::vector<std::string> warningsOf(const std::string& log) {
  std::istringstream in(log);
  std::vector<std::string> out;
  const std::string key = "\"type\":\"warning\",\"message\":\"";
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find(key);
    if (at != std::string::npos) out.push_back(line.substr(at + key.size()));
  }
  return out;
}

// Plays level 1 for two seconds with `assets` in front of the pack. `asAnyUser`: without
// root's power to read a file whatever its mode.
GameRun play(const TempDir& dir, const std::string& assets, bool asAnyUser = false) {
  writeFile(dir / "level1.tcs", "start level 1\nwait 1\nshot " + dir / "shot.png" + "\nwait 1\n");
  const std::string script = dir / "level1.tcs", log = dir / "log.jsonl";
  const pid_t pid = fork();
  if (pid == 0) {
    if (asAnyUser) {
      prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
      prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
    }
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory back (256 MiB of it) to catch a later use; the bound
    // is on what the game itself holds, so the sanitized run keeps little of it.
    const char* options = getenv("ASAN_OPTIONS");
    setenv(
        "ASAN_OPTIONS",
        ((options ? std::string(options) + ":" : std::string()) + "quarantine_size_mb=16").c_str(),
        1);
#endif
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    execl(TC_TINYCLINIC, "tinyclinic", "--headless", "--assets", assets.c_str(), "--script",
          script.c_str(), "--log", log.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  GameRun run;
  int status = 0;
  rusage usage{};
  const auto started = std::chrono::steady_clock::now();
  const auto until = started + std::chrono::duration<double>(kMostSeconds);
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      run.maxRssKib = usage.ru_maxrss;
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  run.finished = true;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.maxRssKib = usage.ru_maxrss;
  run.warnings = warningsOf(readFile(log));
  return run;
}

int mentioning(const GameRun& run, const std::string& needle) {
  int n = 0;
  for (const std::string& w : run.warnings) n += w.find(needle) != std::string::npos;
  return n;
}

// A PNG header claiming 4096 x 4096 pixels with a few bytes of garbage for them.
std::string headerBomb() {
  std::string png = pngBytes(gradient(1, 1));
  const std::size_t ihdr = png.find("IHDR") + 4;
  for (int i = 0; i < 2; ++i) {
    png[ihdr + i * 4 + 2] = 0x10;
    png[ihdr + i * 4 + 3] = 0;
  }
  return png;
}

struct Folder {
  const TempDir& dir;
  std::string path;  // the --assets folder
  std::vector<std::string> pictures = levelOnePictures();
  std::string at(const std::string& name) const { return path + "/" + name; }
};

// What a case planted: the files its warnings must name; with `some`, each at most once and
// one at least (a level looks only some of its pictures up in its first seconds).
struct Planted {
  std::vector<std::string> bad;
  bool some = false;
};

struct Case {
  const char* what;
  std::function<Planted(const Folder&)> make;
  const char* words;  // in the warnings about the bad files
};

// A picture the first level shows at once.
constexpr const char* kShown = "LegPalm_woodBg.png";

Planted fifo(const std::string& path, const std::string& name) {
  EXPECT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
  return {{name}};
}

// An atlas.tsv in the folder that puts kShown on a page of the folder's own files.
void atlasOfOne(const Folder& f) {
  writeFile(f.at("atlas.tsv"),
            "name\tpage\tx\ty\tw\th\tleft\ttop\twidth\theight\tpagewidth\tpageheight\n" +
                atlasLineOf(kShown) + "\n");
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"a FIFO named like a picture", [](const Folder& f) { return fifo(f.at(kShown), kShown); },
       "not a regular file"},
      {"a FIFO named like the font the labels use",
       [](const Folder& f) { return fifo(f.at("arial.ttf"), "arial.ttf"); }, "not a regular file"},
      {"a link to /dev/zero named like a picture",
       [](const Folder& f) {
         fs::create_symlink("/dev/zero", f.at(kShown));
         return Planted{{kShown}};
       },
       "a link leads out"},
      {"an 8 GB sparse file named like a picture",
       [](const Folder& f) {
         writeFile(f.at(kShown), "\x89PNG");
         fs::resize_file(f.at(kShown), 8ull << 30);
         return Planted{{kShown}};
       },
       "larger than the 64 MiB"},
      {"every picture of the level a header claiming 4096 x 4096",
       [](const Folder& f) {
         for (const std::string& p : f.pictures) writeFile(f.at(p), headerBomb());
         return Planted{f.pictures, true};
       },
       "unreadable picture"},
      {"every picture of the level a sound 4096 x 4096 picture",
       [](const Folder& f) {
         eng::Image big;
         big.width = big.height = 4096;
         big.rgba.assign(std::size_t{4096} * 4096 * 4, 0);
         writeFile(f.dir / "big.png", pngBytes(big));
         for (const std::string& p : f.pictures) fs::create_hard_link(f.dir / "big.png", f.at(p));
         return Planted{f.pictures, true};
       },
       "MiB of pictures"},
      {"an atlas whose picture is a link out of the folder",
       [](const Folder& f) {
         atlasOfOne(f);
         fs::create_symlink(std::string(TC_PACK_DIR) + "/" + kShown, f.at(kShown));
         return Planted{{kShown}};
       },
       "a link leads out"},
      {"an atlas whose picture is a FIFO",
       [](const Folder& f) {
         atlasOfOne(f);
         return fifo(f.at(kShown), kShown);
       },
       "not a regular file"},
  };
  return all;
}

void expectBounded(const GameRun& run, const std::string& what) {
  EXPECT_TRUE(run.finished) << what << ": still running after " << kMostSeconds << " s";
  EXPECT_EQ(run.exitCode, 0) << what;
  EXPECT_LE(run.maxRssKib, kMostKib) << what << ": peak memory";
  std::set<std::string> seen;
  for (const std::string& w : run.warnings) EXPECT_TRUE(seen.insert(w).second) << what << ": " << w;
}

TEST(HostileAssets, EachFolderPlaysWithinItsBoundsAndWarnsOnceAboutEachBadFile) {
  ASSERT_FALSE(levelOnePictures().empty()) << "the pack's groups.tsv";
  ASSERT_FALSE(atlasLineOf(kShown).empty()) << "the pack's atlas.tsv";
  for (const Case& c : cases()) {
    TempDir dir;
    Folder folder{dir, dir / "assets"};
    fs::create_directories(folder.path);
    const Planted planted = c.make(folder);
    const GameRun run = play(dir, folder.path);
    expectBounded(run, c.what);
    for (const std::string& name : planted.bad) {
      if (planted.some)
        EXPECT_LE(mentioning(run, name), 1) << c.what << ": " << name;
      else
        EXPECT_EQ(mentioning(run, name), 1) << c.what << ": " << name;
    }
    EXPECT_GE(mentioning(run, c.words), 1) << c.what;
    std::cout << "[ case ] " << c.what << ": " << run.seconds << " s, " << run.maxRssKib / 1024
              << " MiB, " << run.warnings.size() << " warnings\n";
  }
}

// Root reads any file whatever its mode; the game is run without that power. The screen is
// the one an empty folder gives: the pack's copy shows.
TEST(HostileAssets, AnUnreadablePictureSaysSoAndThePacksCopyShows) {
  if (geteuid() == 0 && prctl(PR_CAPBSET_READ, CAP_SETPCAP) != 1)
    GTEST_SKIP() << "this root process cannot run the game without its power to read any file";
  TempDir dir, plain;
  Folder folder{dir, dir / "assets"};
  writeFile(folder.at(kShown), pngBytes(gradient(4, 4)));
  chmod(folder.at(kShown).c_str(), 0);
  fs::create_directories(plain / "assets");
  const GameRun run = play(dir, folder.path, true);
  expectBounded(run, "an unreadable picture");
  EXPECT_EQ(mentioning(run, kShown), 1);
  EXPECT_EQ(mentioning(run, "cannot read"), 1);
  EXPECT_EQ(mentioning(run, "missing"), 0);
  const GameRun reference = play(plain, plain / "assets");
  EXPECT_TRUE(reference.warnings.empty());
  const std::string shot = readFile(dir / "shot.png");
  EXPECT_FALSE(shot.empty());
  EXPECT_TRUE(shot == readFile(plain / "shot.png")) << "the screen differs from the pack's own";
}

}  // namespace
