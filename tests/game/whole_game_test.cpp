// The whole game played by itself from the walkthroughs: it reaches the end of the knee level
// with no warning, plays every level exactly as that level's own walkthrough does, and its log
// matches the golden logs in tests/golden level by level. After a change meant to alter the game,
// rewrite them with:  TC_UPDATE_GOLDEN=1 ctest --preset default -R WholeGame.MatchesTheGoldenLogs
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/asset_pack.h"
#include "engine/core/random.h"
#include "game/launch/launch.h"
#include "game/levels/levels.h"
#include "platform/program/game_target.h"
#include "platform/program/headless_run.h"
#include "replay/autoplay.h"
#include "replay/replay.h"

namespace {

const std::string kRoot = TC_SOURCE_DIR;
const std::string kPack = TC_PACK_DIR;

replay::Result playWholeGame(int firstLevel, eng::Size screen = {768, 1024}) {
  std::string err;
  auto cmds = replay::wholeGame(kPack, firstLevel, &err);
  EXPECT_TRUE(cmds.has_value()) << err;
  if (!cmds) return {};
  launch::setUpAssetRoots("");
  eng::seedRandom(1);
  plat::GameTarget target(screen);
  return plat::runHeadless(std::move(*cmds), target, nullptr, screen);
}

std::string field(const std::string& line, const std::string& key) {
  std::size_t p = line.find("\"" + key + "\":");
  if (p == std::string::npos) return "";
  p += key.size() + 3;
  std::size_t e = line[p] == '"' ? line.find('"', p + 1) + 1 : line.find_first_of(",}", p);
  return line.substr(p, e - p);
}

bool isType(const std::string& line, const char* type) {
  return field(line, "type") == std::string("\"") + type + "\"";
}

// The log cut where each `level` event begins a level: number -> its events.
std::map<int, std::vector<std::string>> byLevel(const std::vector<std::string>& log) {
  std::map<int, std::vector<std::string>> out;
  int level = -1;
  for (const std::string& line : log) {
    if (isType(line, "level")) level = std::stoi(field(line, "level"));
    if (level >= 0) out[level].push_back(line);
  }
  return out;
}

// The dumps of a log without their times.
std::vector<std::string> dumps(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (const std::string& line : log)
    if (isType(line, "dump")) out.push_back(line.substr(line.find(",\"type\"")));
  return out;
}

std::uint64_t fnv1a(const std::string& s) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

std::string hex(std::uint64_t h) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::string unquoted(const std::string& s) {
  return s.size() >= 2 && s.front() == '"' ? s.substr(1, s.size() - 2) : s;
}

// The objects of a dump's node list, each as logged.
std::vector<std::string> nodeObjects(const std::string& line) {
  std::vector<std::string> out;
  std::size_t p = line.find(",\"nodes\":[");
  if (p == std::string::npos) return out;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = p + 10; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '{') {
      start = i;
    } else if (c == '}') {
      out.push_back(line.substr(start, i + 1 - start));
    } else if (c == ']') {
      break;
    }
  }
  return out;
}

// A golden line: the event as logged, a dump's nodes each shortened to its name and hash.
std::string goldenLine(const std::string& line) {
  std::size_t p = line.find(",\"nodes\":[");
  if (!isType(line, "dump") || p == std::string::npos) return line;
  std::string out = line.substr(0, p) + ",\"nodes\":[";
  bool first = true;
  for (const std::string& node : nodeObjects(line)) {
    out += (first ? "\"" : ",\"") + unquoted(field(node, "name")) + " " +
           hex(fnv1a(node)).substr(0, 8) + "\"";
    first = false;
  }
  return out + "]}";
}

// Where a changed dump differs first: the node's name and what it is now.
std::string firstChangedNode(const std::string& golden, const std::string& now) {
  std::vector<std::string> nodes = nodeObjects(now);
  std::vector<std::string> was;
  std::size_t p = golden.find(",\"nodes\":[");
  for (std::size_t q = p == std::string::npos ? p : golden.find('"', p + 10);
       q != std::string::npos && q < golden.size();
       q = golden.find('"', golden.find('"', q + 1) + 1))
    was.push_back(golden.substr(q + 1, golden.find('"', q + 1) - q - 1));
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    std::string brief = unquoted(field(nodes[i], "name")) + " " + hex(fnv1a(nodes[i])).substr(0, 8);
    if (i >= was.size() || was[i] != brief)
      return "\n  first changed node: " + nodes[i] + (i < was.size() ? "" : " (new)");
  }
  return nodes.size() < was.size() ? "\n  node gone: " + was[nodes.size()] : "";
}

std::string goldenPath(int level) {
  return kRoot + "/tests/golden/level_" + std::to_string(level) + ".log";
}

std::string levelHash(const std::vector<std::string>& events) {
  std::string all;
  for (const std::string& e : events) all += e + "\n";
  return hex(fnv1a(all));
}

std::string clip(const std::string& s) {
  return s.size() > 400 ? s.substr(0, 400) + "..." : s;
}

// On the test screen, the window's and a phone's: the banner squashes the levels by the same
// share of the screen on each, so the same moves play the whole game.
TEST(WholeGame, PlaysFromTheSplashToTheKneesEndWithNoWarning) {
  for (eng::Size screen : {eng::Size{768, 1024}, eng::Size{576, 768}, eng::Size{1170, 2532}}) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    replay::Result r = playWholeGame(0, screen);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    std::vector<std::string> scenes;
    for (const std::string& line : r.log) {
      EXPECT_FALSE(isType(line, "warning")) << line;
      if (isType(line, "scene")) scenes.push_back(field(line, "name"));
    }
    const std::vector<std::string> want = {
        "\"QuillopLoadingScreen\"", "\"MainScreen\"",           "\"LevelScreen\"",
        "\"LegPalmDoctorPlay\"",    "\"Loading_AD\"",           "\"LegNailDoctorPlay\"",
        "\"Loading_AD\"",           "\"FootSurgeryLevelPlay\"", "\"Loading_AD\"",
        "\"LegDoctorPlay\"",        "\"Loading_AD\"",           "\"ArmDoctorLevelPlay\"",
        "\"Loading_AD\"",           "\"HandDoctorBackPlay\"",   "\"HandDoctorFrontPlay\"",
        "\"Loading_AD\"",           "\"KneeSurgeryCharView1\"", "\"KneeSurgeryCharView2\"",
        "\"KneeSurgeryPlay\""};
    EXPECT_EQ(scenes, want);
    ASSERT_FALSE(r.log.empty());
    EXPECT_EQ(field(r.log.back(), "reason"), "\"script\"") << r.log.back();
    std::vector<std::string> last = dumps(r.log);
    ASSERT_FALSE(last.empty());
    EXPECT_NE(last.back().find("\"scene\":\"KneeSurgeryPlay\",\"step\":16"), std::string::npos);
  }
}

// Every level, entered through the loading screen after the one before (or started directly),
// passes through the same states at every dump as in its own walkthrough.
TEST(WholeGame, PlaysEachLevelAsItsWalkthroughDoes) {
  for (int first : {0, 6}) {
    std::map<int, std::vector<std::string>> levels = byLevel(playWholeGame(first).log);
    for (int level = first ? first : 1; level <= kLevelCount; ++level) {
      launch::setUpAssetRoots("");
      plat::GameTarget target({768, 1024});
      replay::Result own =
          plat::runHeadlessFile(kRoot + "/" + replay::walkthroughFile(level), target, nullptr);
      ASSERT_EQ(own.exitCode, 0) << own.error;
      EXPECT_EQ(dumps(levels[level]), dumps(own.log))
          << "level " << level << " in the whole game started at " << first;
    }
  }
}

TEST(WholeGame, RefusesLevelsOutsideTheLevelTable) {
  std::string err;
  EXPECT_FALSE(replay::wholeGame(kPack, kLevelCount + 1, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(replay::wholeGame(kPack + "/nowhere", 0, &err));
  EXPECT_NE(err.find("no such file"), std::string::npos) << err;
}

// The autoplay reads its moves from the pack: the build's copies are the walkthroughs as written.
TEST(WholeGame, ThePackCarriesTheWalkthroughsAsWritten) {
  for (int level = 0; level <= kLevelCount; ++level) {
    auto written = eng::AssetPack::readFile(kRoot + "/" + replay::walkthroughFile(level));
    auto packed = eng::AssetPack::readFile(kPack + "/" + replay::walkthroughAsset(level));
    ASSERT_TRUE(written && packed) << replay::walkthroughAsset(level) << " (build tc_pack)";
    EXPECT_EQ(*written, *packed) << replay::walkthroughAsset(level) << " is stale: build tc_pack";
  }
}

TEST(WholeGame, MatchesTheGoldenLogs) {
  replay::Result r = playWholeGame(0);
  ASSERT_EQ(r.exitCode, 0) << r.error;
  std::map<int, std::vector<std::string>> levels = byLevel(r.log);
  ASSERT_EQ(levels.size(), static_cast<std::size_t>(kLevelCount + 1));  // the shell and each level
  const bool update = std::getenv("TC_UPDATE_GOLDEN") != nullptr;
  for (const auto& [level, events] : levels) {
    const std::string header = "# " + unquoted(field(events.front(), "walkthrough")) + " " +
                               levelHash(events) + " " + std::to_string(events.size());
    if (update) {
      std::ofstream out(goldenPath(level), std::ios::binary);
      out << header << "\n";
      for (const std::string& e : events) out << goldenLine(e) << "\n";
      ASSERT_TRUE(out.good()) << "cannot write " << goldenPath(level);
      continue;
    }
    std::ifstream in(goldenPath(level), std::ios::binary);
    ASSERT_TRUE(in) << "no golden log " << goldenPath(level)
                    << "; write them with TC_UPDATE_GOLDEN=1";
    std::string goldenHeader;
    std::getline(in, goldenHeader);
    if (goldenHeader == header) continue;
    std::vector<std::string> golden;
    for (std::string line; std::getline(in, line);) golden.push_back(line);
    std::size_t i = 0;
    while (i < events.size() && i < golden.size() && goldenLine(events[i]) == golden[i]) ++i;
    ADD_FAILURE() << "level " << level << " (" << unquoted(field(events.front(), "walkthrough"))
                  << ")"
                  << " changed at event " << i + 1 << " of " << events.size()
                  << ":\n  golden: " << (i < golden.size() ? clip(golden[i]) : "(the end)")
                  << "\n  now:    "
                  << (i < events.size() ? clip(goldenLine(events[i])) : "(the end)")
                  << (i < events.size() && i < golden.size() && isType(events[i], "dump")
                          ? firstChangedNode(golden[i], events[i])
                          : "")
                  << "\nIf the change is meant, rewrite the golden logs with\n"
                     "  TC_UPDATE_GOLDEN=1 ctest --preset default -R "
                     "WholeGame.MatchesTheGoldenLogs";
  }
}

}  // namespace
