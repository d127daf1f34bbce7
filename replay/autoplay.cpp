#include "replay/autoplay.h"

#include "game/levels/levels.h"
#include "replay/replay.h"

namespace replay {

namespace {

using K = Command::Kind;

// The first scene class of the loading screen between two levels.
constexpr const char* kLoadingScreen = "Loading_AD";

struct Walkthrough {
  std::vector<Command> header;  // seed and ads lines before its start
  std::vector<Command> entry;   // from the level selection into the level (the button tap)
  std::vector<Command> moves;   // the level itself, to its last dump
  bool fromLevelSelection = false;
};

/// Splits a level walkthrough: header up to its `start`; a walkthrough that starts at the level
/// selection enters the level with its first tap.
std::optional<Walkthrough> split(std::vector<Command> cmds, const std::string& path,
                                 std::string* error) {
  Walkthrough w;
  std::size_t i = 0;
  for (; i < cmds.size() && cmds[i].kind != K::Start; ++i) {
    if (cmds[i].kind != K::Seed && cmds[i].kind != K::Ads) break;
    w.header.push_back(cmds[i]);
  }
  if (i == cmds.size() || cmds[i].kind != K::Start ||
      (cmds[i].text != "levels" && cmds[i].text != "level")) {
    if (error)
      *error = path + ": a level walkthrough starts with 'start levels' or 'start level N'";
    return std::nullopt;
  }
  w.fromLevelSelection = cmds[i].text == "levels";
  ++i;
  if (w.fromLevelSelection) {
    for (; i < cmds.size(); ++i) {
      w.entry.push_back(cmds[i]);
      if (cmds[i].kind == K::Tap) break;
    }
    if (i == cmds.size()) {
      if (error) *error = path + ": no tap on a level button";
      return std::nullopt;
    }
    ++i;
  }
  w.moves.assign(cmds.begin() + static_cast<long>(i), cmds.end());
  if (w.moves.empty() || w.moves.back().kind != K::Dump) w.moves.push_back({K::Dump, 0, {}, {}});
  return w;
}

void append(std::vector<Command>& out, const std::vector<Command>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

}  // namespace

std::string walkthroughFile(int level) {
  static const char* const files[] = {
      "tests/game/shell_walkthrough.tcs",         "tests/levels/leg_palm_walkthrough.tcs",
      "tests/levels/leg_nail_walkthrough.tcs",    "tests/levels/foot_surgery_walkthrough.tcs",
      "tests/levels/leg_doctor_walkthrough.tcs",  "tests/levels/arm_doctor_walkthrough.tcs",
      "tests/levels/hand_doctor_walkthrough.tcs", "tests/levels/knee_surgery_walkthrough.tcs"};
  static_assert(std::size(files) == kLevelCount + 1, "the shell's walkthrough and one a level");
  return level >= 0 && level <= kLevelCount ? files[level] : "";
}

std::string walkthroughAsset(int level) {
  const std::string file = walkthroughFile(level);
  return file.empty() ? "" : "autoplay/" + file.substr(file.rfind('/') + 1);
}

std::optional<std::vector<Command>> wholeGame(const std::string& root, int firstLevel,
                                              std::string* error) {
  if (firstLevel < 0 || firstLevel > kLevelCount) {
    if (error) *error = "there are levels 1 to " + std::to_string(kLevelCount);
    return std::nullopt;
  }
  std::vector<Command> out;
  bool atLevelSelection = false, started = false;
  if (firstLevel == 0) {
    // The shell's walkthrough ends at the level selection.
    auto shell = readScript(root + "/" + walkthroughAsset(0), error);
    if (!shell) return std::nullopt;
    out.push_back({K::Level, 0, {0}, walkthroughFile(0)});
    append(out, *shell);
    atLevelSelection = started = true;
    firstLevel = 1;
  }
  // One frame between the level's arrival and its first move, as the up half of the tap that
  // opened it gives a walkthrough from the level selection.
  const Command oneFrame{K::Wait, 0, {1.0f / 60}, {}};
  for (int level = firstLevel; level <= kLevelCount; ++level) {
    const std::string path = root + "/" + walkthroughAsset(level);
    auto cmds = readScript(path, error);
    if (!cmds) return std::nullopt;
    auto w = split(std::move(*cmds), path, error);
    if (!w) return std::nullopt;
    out.push_back({K::Level, 0, {static_cast<float>(level)}, walkthroughFile(level)});
    append(out, w->header);
    if (atLevelSelection) {
      if (!w->fromLevelSelection) {
        if (error) *error = path + ": the first level must start at the level selection";
        return std::nullopt;
      }
      append(out, w->entry);
      atLevelSelection = false;
    } else if (!started) {
      started = true;
      out.push_back({K::Start, 0, {static_cast<float>(level)}, "level"});
      if (w->fromLevelSelection) out.push_back(oneFrame);
    } else {
      out.push_back({K::TapNode, 0, {}, "nextButton"});
      out.push_back({K::AwaitScene, 0, {}, kLoadingScreen});
      if (w->fromLevelSelection) out.push_back(oneFrame);
    }
    append(out, w->moves);
  }
  return out;
}

}  // namespace replay
