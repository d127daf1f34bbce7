// The replay runner with a stand-in target: the start it opens when the script has none, and the
// moment it lets the target register its bridge methods.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "engine/assets/asset_pack.h"
#include "engine/bridge/registry.h"
#include "engine/scene/scene_manager.h"
#include "platform/program/headless_run.h"
#include "replay/replay.h"

namespace {

struct FakeTarget : replay::Target {
  std::vector<std::string> started;
  bool registered = false;
  bool foundAtStart = false;
  void installAds(const std::string&) override {}
  void hostReady() override {
    eng::bridge::Registry::instance().add("demo/Sdk", "ping", "()V",
                                          [](const std::vector<int>&) { return std::string(); });
  }
  bool start(const std::string& what, int level) override {
    started.push_back(what + " " + std::to_string(level));
    // has_value() asks only whether the call was answered; what ping returned is not looked at.
    foundAtStart =
        eng::bridge::Registry::instance().callStatic("demo/Sdk", "ping", "()V").has_value();
    return true;
  }
};

TEST(ReplayTest, TheCommandLineStartOpensTheGameWhenTheScriptHasNone) {
  struct Case {
    const char* script;
    const char* start;
    int level;
    const char* opened;
  };
  const Case cases[] = {
      {"wait 0.1\n", "levels", 0, "levels 0"},
      {"tap 1 1\n", "level", 3, "level 3"},
      {"wait 0.1\n", "splash", 0, "splash 0"},
      {"start title\nwait 0.1\n", "level", 3, "title 0"},  // the script's own start wins
  };
  for (const auto& c : cases) {
    // A fresh target for each case keeps one run's starts out of the next comparison.
    FakeTarget target;
    auto r = plat::runHeadless(c.script, target, nullptr, {768, 1024}, c.start, c.level);
    EXPECT_EQ(r.exitCode, 0) << r.error;
    // Comparing the whole vector also catches a second start: the last case must give just "title
    // 0", not "title 0" followed by "level 3".
    EXPECT_EQ(target.started, std::vector<std::string>{c.opened}) << c.script;
  }
}

TEST(ReplayTest, TheTargetRegistersAfterTheHostEmptiedTheRegistry) {
  FakeTarget target;
  auto r = plat::runHeadless("wait 0.1\n", target, nullptr);
  EXPECT_EQ(r.exitCode, 0) << r.error;
  // The flag begins as false, so this also fails if the run never calls start().
  EXPECT_TRUE(target.foundAtStart);
}

TEST(ReplayTest, AScriptThatIsAFolderOrMissingIsExitCodeTwo) {
  FakeTarget target;
  std::string dir = ::testing::TempDir();
  auto folder = plat::runHeadlessFile(dir, target, nullptr);
  EXPECT_EQ(folder.exitCode, 2);
  EXPECT_NE(folder.error.find("is a folder, not a file"), std::string::npos) << folder.error;
  auto missing = plat::runHeadlessFile(dir + "/no-such-script.tcs", target, nullptr);
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.error.find("no-such-script.tcs: no such file"), std::string::npos)
      << missing.error;
  // Both runs share one target, so an empty list shows that neither of them got as far as opening
  // the game.
  EXPECT_TRUE(target.started.empty());
}

TEST(ReplayTest, AliasWarningsFromSettingUpTheAssetsAreInTheLog) {
  std::string dir = ::testing::TempDir() + "/replay-aliases";
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // folder becomes a root. Its second line has no "=", hence the "aliases.txt:2" looked for below.
  std::ofstream(dir + "/aliases.txt") << "good = fine.ttf\nbroken line\n";
  auto& pack = eng::AssetPack::instance();
  auto saved = pack.roots();
  pack.clearRoots();
  pack.addRoot(dir);
  FakeTarget target;
  auto r = plat::runHeadless("wait 0.1\n", target, nullptr);
  // The pack is shared by the whole process, so the earlier roots go back before the check, in
  // their old order.
  pack.clearRoots();
  for (const auto& root : saved) pack.addRoot(root);
  // Each line adds 0 or 1, and only if it holds both fragments; a warning logged twice would give
  // 2 and fail.
  int found = 0;
  for (const std::string& line : r.log)
    found += line.find("\"type\":\"warning\"") != std::string::npos &&
             line.find("aliases.txt:2: expected") != std::string::npos;
  EXPECT_EQ(found, 1);
}

// A stream buffer that takes `room` bytes and then fails, like a file on a full disk.
struct FullDisk : std::streambuf {
  std::size_t room;
  explicit FullDisk(std::size_t r) : room(r) {}
  // No buffer area is set, so each character written arrives here. With room = 40 the 41st gets
  // eof, which makes the ostream go bad.
  int overflow(int c) override {
    if (room == 0) return traits_type::eof();
    --room;
    return c;
  }
};

TEST(ReplayTest, TheLogStreamsToItsOutputAndAFailedWriteEndsTheRun) {
  FakeTarget target;
  std::ostringstream out;
  auto streamed = plat::runHeadless("wait 0.5\ndump\nwait 0.5\n", target, &out);
  EXPECT_EQ(streamed.exitCode, 0) << streamed.error;
  EXPECT_TRUE(streamed.log.empty()) << "the lines went to the stream, not into memory";
  EXPECT_NE(out.str().find("\"type\":\"end\""), std::string::npos) << out.str();

  struct CountingTarget : FakeTarget {
    int frames = 0;
    void beforeTick(double) override { ++frames; }
  } counted;
  FullDisk disk(40);
  std::ostream full(&disk);
  auto r = plat::runHeadless("wait 0.5\ndump\nwait 10\n", counted, &full);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.error.find("could not write the log"), std::string::npos) << r.error;
  // The count must stay well below what the last wait would add: at 60 frames a second, for
  // example, 10 s would be 600 frames.
  EXPECT_LT(counted.frames, 60) << "the run stopped at the failed write, not after 10 s more";
}

}  // namespace
