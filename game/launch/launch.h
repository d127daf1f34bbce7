// Starting the game the same way in every program (the command, the window, the page, the JVM
// host): the screen it opens on, the ad modes, the asset roots and the dump of the running scene.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/levels.h"

namespace eng {
class Node;
}

namespace launch {

/// Where the game opens: "splash", "title", "levels", or "level" with its number.
struct StartScreen {
  std::string what = "splash";
  int level = 0;
};
/// The start screen named `what` (with `level` for "level"); nullopt for another name or a
/// level outside 1..kLevelCount.
std::optional<StartScreen> startScreen(std::string_view what, int level = 0);
/// A level number written in digits (no leading zero), 1..kLevelCount; nullopt for anything else.
std::optional<int> levelNumber(std::string_view text);

/// The ad stand-ins the game runs with: the demo ad SDK, none, or an icon ad and a banner that
/// are there at once (scripts and tests).
enum class AdMode { Demo, None, Loaded };
/// "demo", "none" or "loaded"; nullopt for another name.
std::optional<AdMode> adModeNamed(std::string_view name);
/// The same for the command line and the page, which offer "demo" and "none" (the loaded
/// stand-in is the scripts').
std::optional<AdMode> playerAdModeNamed(std::string_view name);

/// The asset pack's folder: `installed` (a pack a host found beside the program) unless it is
/// empty, else the pack built with the program.
std::string packDir(const std::string& installed = "");
/// The pack in `pack`, then `extraRoot` (the --assets folder, "" for none) in front.
void setUpAssetRoots(const std::string& extraRoot, const std::string& pack = packDir());

/// Creates the application through the entry hook and has it set its render-context attributes
/// (a window host makes its surface after this). False when no application came of it.
bool createGame();
/// Launches the created game (its splash runs at once), then opens `start` once its asset groups
/// are in. False when there is no game or `start` cannot be opened (a level out of range).
bool launchGame(const StartScreen& start);

/// The step of a treatment level's layer; nullopt for any other layer.
std::optional<int> levelStep(const eng::Node* layer);
/// The class name of the running scene's layer ("" before the first scene).
std::string runningSceneName();
/// The named nodes of the running scene, in draw order.
std::vector<eng::Node*> namedNodes();
/// The running scene, its step and its named nodes as the fields of one JSON object (no braces).
std::string dumpScene();

}  // namespace launch
