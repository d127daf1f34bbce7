// Under a comma-decimal locale (de_DE.UTF-8, made by ctest's CommaLocale.Make) numbers read and
// write as in the C locale: a script, a plist and the whole replay log of a level (its atlas
// pages read from the pack's table).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/plist.h"
#include "engine/core/json.h"
#include "engine/core/number.h"
#include "game/launch/launch.h"
#include "platform/program/game_target.h"
#include "platform/program/headless_run.h"
#include "replay/replay.h"
#include "replay/script.h"

namespace {

constexpr const char* kCommaLocale = "de_DE.UTF-8";

// The process in the comma locale for the test's life, as a JVM sets it from LC_ALL (the C
// library's locale; iostreams keep the C++ global locale, which no host changes).
class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LOCPATH", TC_LOCALE_DIR, 1);
    ASSERT_TRUE(std::setlocale(LC_ALL, kCommaLocale))
        << kCommaLocale << " is not in " << TC_LOCALE_DIR << " (ctest makes it: CommaLocale.Make)";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 2.5);
    ASSERT_EQ(std::string(buf), "2,5") << "the locale writes a decimal comma";
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(CommaLocale, NumbersGoThereAndBackWithAPoint) {
  for (double v : {8.5, -0.125, 2.0333333333, 1e-7, 123456.0, 1.5e300}) {
    const std::string text = eng::formatGeneral(v, 17);
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    EXPECT_EQ(eng::parseNumber(text), v) << text;
  }
  EXPECT_EQ(eng::jsonNumber(2.0333333), "2.03333");
  EXPECT_EQ(eng::formatFixed(16.6666, 3), "16.667");
  EXPECT_FALSE(eng::parseNumber("8,5"));
}

TEST_F(CommaLocale, ScriptsAndPlistsReadPointDecimals) {
  replay::ParseError err;
  auto cmds = replay::parseScript("wait 8.5\rtap 367.25 118\n", &err);
  ASSERT_TRUE(cmds) << err.message;
  EXPECT_EQ((*cmds)[0].numbers, std::vector<float>{8.5f});
  EXPECT_EQ((*cmds)[1].numbers, (std::vector<float>{367.25f, 118}));

  auto plist = eng::parsePlist(
      "<plist><dict><key>speed</key><real>0.75</real><key>n</key><integer>1200</integer>"
      "</dict></plist>");
  ASSERT_TRUE(plist && plist->dict());
  EXPECT_EQ(plist->dict()->at("speed").number(), 0.75);
  EXPECT_EQ(plist->dict()->at("n").number(), 1200);
  // A numeric string, as particle files sometimes hold them.
  EXPECT_EQ(eng::PlistValue{std::string("1.25")}.number(), 1.25);
}

// What the game's log says for a short run, in the locale the process is in now.
std::vector<std::string> shortRun() {
  launch::setUpAssetRoots("");
  plat::GameTarget target({768, 1024});
  auto r = plat::runHeadless(
      "ads loaded\nstart level 5\nwait 2.5\ndump\ntap 384.5 512.25\n"
      "wait 0.75\ndump\n",
      target, nullptr);
  EXPECT_EQ(r.exitCode, 0) << r.error;
  return r.log;
}

TEST_F(CommaLocale, TheReplayLogIsTheSameAsInTheCLocale) {
  const std::vector<std::string> comma = shortRun();
  TearDown();
  const std::vector<std::string> c = shortRun();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(comma, c);
  // Fractional times and positions are there to compare.
  bool decimals = false;
  for (const std::string& line : c) decimals = decimals || line.rfind("{\"t\":3.28333,", 0) == 0;
  EXPECT_TRUE(decimals);
}

}  // namespace
