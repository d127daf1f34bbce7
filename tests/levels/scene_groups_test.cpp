// The browser streams the pack one scene group at a time (groups.tsv) and opens a scene only once
// its groups are in. Played with the pack cut down to what is in by then, the shell's and every
// level's walkthrough find every picture, sound and particle file they load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "engine/core/format.h"
#include "game/launch/launch.h"
#include "walkthrough_script.h"

namespace {

namespace fs = std::filesystem;

/// groups.tsv of the built pack: file -> group.
std::map<std::string, std::string> packGroups() {
  std::map<std::string, std::string> out;
  std::ifstream in(fs::path(TC_PACK_DIR) / "groups.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::size_t tab = line.find('\t');
    if (tab != std::string::npos) out[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return out;
}

/// A folder holding copies of the pack's files of `groups` only (links out of an asset folder
/// are refused).
class PartialPack {
 public:
  explicit PartialPack(const std::set<std::string>& groups) {
    dir_ = fs::temp_directory_path() /
           ("tc-groups-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& [file, group] : packGroups())
      if (groups.count(group)) fs::copy_file(fs::path(TC_PACK_DIR) / file, dir_ / file);
  }
  ~PartialPack() { fs::remove_all(dir_); }
  std::string path() const { return dir_.string(); }

 private:
  fs::path dir_;
};

TEST(SceneGroups, EveryFileOfThePackBelongsToAGroup) {
  const auto groups = packGroups();
  ASSERT_FALSE(groups.empty()) << "groups.tsv is missing from " << TC_PACK_DIR;
  // Folders are not bundled: autoplay/ holds the walkthroughs the browser program has built in.
  for (const auto& entry : fs::directory_iterator(TC_PACK_DIR)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name != "groups.tsv" && name[0] != '.') {
      EXPECT_TRUE(groups.count(name)) << name;
    }
  }
}

TEST(SceneGroups, TheSplashRunsOnItsOwnGroup) {
  PartialPack pack({"splash"});
  launch::setUpAssetRoots("");
  eng::AssetPack::instance().clearRoots();
  eng::AssetPack::instance().addRoot(pack.path());
  plat::GameTarget target({768, 1024});
  replay::Result result =
      plat::runHeadless("ads loaded\nstart splash\nwait 9\ndump\n", target, nullptr);
  EXPECT_EQ(result.exitCode, 0) << result.error;
  for (const std::string& line : result.log)
    EXPECT_EQ(line.find("\"type\":\"warning\""), std::string::npos) << line;
}

TEST(SceneGroups, TheShellPlaysOnTheSplashAndShellGroups) {
  PartialPack pack({"splash", "shell"});
  WalkthroughRun run = WalkthroughRun::of("../game/shell_walkthrough.tcs", pack.path());
  EXPECT_EQ(run.result.exitCode, 0) << run.result.error;
  EXPECT_TRUE(run.missingAssets.empty()) << run.missingAssets.front();
}

TEST(SceneGroups, EachLevelPlaysOnTheShellAndItsOwnGroup) {
  const char* scripts[] = {"leg_palm_walkthrough.tcs",     "leg_nail_walkthrough.tcs",
                           "foot_surgery_walkthrough.tcs", "leg_doctor_walkthrough.tcs",
                           "arm_doctor_walkthrough.tcs",   "hand_doctor_walkthrough.tcs",
                           "knee_surgery_walkthrough.tcs"};
  for (int level = 1; level <= 7; ++level) {
    SCOPED_TRACE(scripts[level - 1]);
    PartialPack pack({"splash", "shell", eng::format("level%d", level)});
    WalkthroughRun run = WalkthroughRun::of(scripts[level - 1], pack.path());
    EXPECT_EQ(run.result.exitCode, 0) << run.result.error;
    EXPECT_TRUE(run.missingAssets.empty()) << run.missingAssets.front();
  }
}

}  // namespace
