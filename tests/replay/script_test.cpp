// The replay script parser: every command of the grammar, and errors that name their line.
#include <gtest/gtest.h>

#include "replay/script.h"

using replay::Command;
using replay::parseScript;

// One script uses each command once, and the parsed list is then checked by position. The blank
// line and the comment-only line at the end yield no command, which leaves 14.
TEST(ScriptTest, ParsesEveryCommand) {
  const char* text =
      "seed 7\nads loaded   # comment\nstart level 1\nwait 1.5\ndown 414 145\n"
      "move 240 600 20\nup\ncancel\ntap 384 512\nkey back\nbackground\nforeground\n"
      "dump\nshot out/my frame.png\n\n# only a comment\n";
  replay::ParseError err;
  auto cmds = parseScript(text, &err);
  // Must be an ASSERT: the lines below dereference the result, which holds nothing after a failed
  // parse.
  ASSERT_TRUE(cmds) << err.message;
  ASSERT_EQ(cmds->size(), 14u);
  EXPECT_EQ((*cmds)[0].kind, Command::Kind::Seed);
  EXPECT_EQ((*cmds)[1].text, "loaded");
  EXPECT_EQ((*cmds)[2].text, "level");
  // The word after "start" lands in text and the level in numbers.
  EXPECT_EQ((*cmds)[2].numbers, std::vector<float>{1});
  EXPECT_EQ((*cmds)[5].numbers, (std::vector<float>{240, 600, 20}));
  EXPECT_EQ((*cmds)[13].text, "out/my frame.png");
  EXPECT_EQ((*cmds)[13].line, 14);
}

TEST(ScriptTest, ShotPathsAndSeedsAreReadExactly) {
  struct Case {
    const char* text;
    const char* shot;  // the path, or null for a seed line
    const char* seed;
  };
  // Finding the path by searching the line for its text would go wrong on "shot t": the first "t"
  // is the end of "shot", giving "t t". Outer spaces are dropped while the one inside "a b.png"
  // stays. Seeds are compared as text because a float would turn 16777217 into 16777216.
  const Case cases[] = {
      {"shot t", "t", nullptr},  // a path that also ends the word "shot"
      {"shot hot.png", "hot.png", nullptr},
      {"  shot  ot/a b.png  ", "ot/a b.png", nullptr},
      {"seed 16777217", nullptr, "16777217"},  // above 2^24: a float would round it
      {"seed 4294967295", nullptr, "4294967295"},
  };
  for (const auto& c : cases) {
    replay::ParseError err;
    auto cmds = parseScript(c.text, &err);
    ASSERT_TRUE(cmds) << c.text << ": " << err.message;
    ASSERT_EQ(cmds->size(), 1u);
    // Each case sets exactly one of shot and seed, so the expected string is never null.
    EXPECT_EQ((*cmds)[0].text, c.shot ? c.shot : c.seed) << c.text;
  }
}

TEST(ScriptTest, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    int line;
    const char* words;
  };
  const Case cases[] = {
      {"wait 1\njump 3", 2, "unknown command 'jump'"},
      {"down 1", 1, "takes 2 numbers"},
      {"\n\ntap x 3", 3, "'x' is not a number"},
      {"move 1 2 0", 1, "whole number of steps"},
      {"ads maybe", 1, "demo, none or loaded"},
      {"start level", 1, "level number"},
      {"start somewhere", 1, "splash, title, levels"},
      {"key home", 1, "takes back"},
      {"shot", 1, "needs an argument"},
      {"wait -1", 1, "from 0"},
      {"wait 1e30", 1, "from 0"},
      {"move 1 2 1e12", 1, "whole number of steps"},
      {"seed 4294967296", 1, "whole number from 0"},
      {"seed -3", 1, "whole number from 0"},
      {"seed 1.5", 1, "whole number from 0"},
      {"start level 1e20", 1, "level number"},
      {"wait 1\ntap 1e39 5", 2, "'1e39' is out of range"},
      {"down 5 -1e39", 1, "out of range"},
      {"tap inf 5", 1, "'inf' is out of range"},
      {"move nan 1 3", 1, "'nan' is not a number"},
      {"tap 2e6 5", 1, "coordinates from -1000000 to 1000000"},
      {"move 1 -1e7 3", 1, "coordinates from -1000000 to 1000000"},
  };
  for (const auto& c : cases) {
    replay::ParseError err;
    // One bad line fails the whole script: "wait 1" before "jump 3" is valid, yet no list comes
    // back.
    EXPECT_FALSE(parseScript(c.text, &err)) << c.text;
    EXPECT_EQ(err.line, c.line) << c.text;
    EXPECT_NE(err.message.find(c.words), std::string::npos) << err.message;
  }
}

TEST(ScriptTest, LinesEndInLfCrLfOrCrAlone) {
  for (const char* text : {"wait 1\ntap 2 3\n\ndump", "wait 1\r\ntap 2 3\r\n\r\ndump\r\n",
                           "wait 1\rtap 2 3\r\rdump\r"}) {
    replay::ParseError err;
    auto cmds = parseScript(text, &err);
    ASSERT_TRUE(cmds) << err.message;
    ASSERT_EQ(cmds->size(), 3u);
    EXPECT_EQ((*cmds)[1].numbers, (std::vector<float>{2, 3}));
    EXPECT_EQ((*cmds)[2].line, 4);
  }
}

TEST(ScriptTest, WordsInMessagesAreCutShortAndEscaped) {
  struct Case {
    std::string text, message;
  };
  // The first word has 10,485,760 digits, of which the message keeps 40. The second needs its
  // length of 9 spelled out, or the string would end at the zero byte. Bytes that are not valid
  // UTF-8 come out as \x codes, while the valid pair c3 bc passes unchanged.
  const Case cases[] = {
      {"tap " + std::string(10 << 20, '7') + " 1",
       "'" + std::string(40, '7') + "...' is out of range"},
      {std::string("tap a\0b 1", 9), "'a\\x00b' is not a number"},
      {"jump\xff\xfe", "unknown command 'jump\\xff\\xfe'"},
      {"tap \xc3\xbc 1", "'\xc3\xbc' is not a number"},
  };
  for (const Case& c : cases) {
    replay::ParseError err;
    EXPECT_FALSE(parseScript(c.text, &err));
    EXPECT_EQ(err.message, c.message);
  }
}
